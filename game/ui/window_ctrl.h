// Lookups the windows and their list entries share: a child's rectangle or object by path.
#pragma once

#include <string_view>

#include "engine/scene/game_object.h"

namespace WindowCtrl {

inline engine::RectTransform* Rect(const engine::GameObject* go, std::string_view path) {
    engine::Transform* t = go ? go->transform()->Find(path) : nullptr;
    return t && t->isRect() ? static_cast<engine::RectTransform*>(t) : nullptr;
}

inline engine::GameObject* Object(const engine::GameObject* go, std::string_view path) {
    engine::Transform* t = go ? go->transform()->Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
}

inline void SetActive(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

}  // namespace WindowCtrl
