// A window's buttons and their click handlers as one table, so that InitMsg binds and ClearMsg
// unbinds exactly the same pairs.
#pragma once

#include <span>

#include "engine/scene/object.h"
#include "engine/ui/selectable.h"

template <typename W>
struct ButtonBinding {
    engine::Ref<engine::Button> W::*button;
    void (W::*handler)();
};

template <typename W>
void BindButtons(W* window, std::span<const ButtonBinding<W>> bindings) {
    for (const ButtonBinding<W>& b : bindings)
        if (engine::Button* button = (window->*b.button).Get()) button->onClick.AddListener(window, b.handler);
}

template <typename W>
void UnbindButtons(W* window, std::span<const ButtonBinding<W>> bindings) {
    for (const ButtonBinding<W>& b : bindings)
        if (engine::Button* button = (window->*b.button).Get()) button->onClick.RemoveListener(window, b.handler);
}
