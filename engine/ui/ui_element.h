// UiElement: the base of the components the canvas's layout walk reads on every rectangle
// (graphics, canvas groups, masks, layout groups, size fitters, canvas fills). The walk finds
// them with one type test per component and asks each what it is, which keeps a frame's walk cheap.
#pragma once

#include "engine/scene/game_object.h"

namespace engine {

class UiElement : public Behaviour {
public:
    enum class Role { Graphic, Group, Mask, LayoutGroup, Fitter, Fill };
    virtual Role uiRole() const = 0;
    bool wantsUpdate() const override { return false; }
};

namespace ui {

/// Call fn(element) for every enabled UI element on the object, in component order.
template <typename F>
void ForEachElement(const GameObject& go, F&& fn) {
    const auto& components = go.components();
    for (std::size_t i = 1; i < components.size(); ++i)  // [0] is the transform
        if (auto* e = dynamic_cast<UiElement*>(components[i].get()); e && e->enabled()) fn(*e);
}

/// The first enabled element of a role, as its type (T must have that role).
template <typename T>
T* FirstElement(const GameObject& go, UiElement::Role role) {
    T* found = nullptr;
    ForEachElement(go, [&](UiElement& e) {
        if (!found && e.uiRole() == role) found = static_cast<T*>(&e);
    });
    return found;
}

}  // namespace ui
}  // namespace engine
