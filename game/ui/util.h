// Control lookup by child path, as every window's InitCtrl binds its fields.
#pragma once

#include <string_view>

#include "engine/scene/game_object.h"

class Util {
public:
    /// The T on the descendant at path ("Root/btnStart"), or null when there is no such child.
    template <typename T>
    static T* GetChildControl(const engine::GameObject* go, std::string_view path) {
        if (!go) return nullptr;
        engine::Transform* t = go->transform()->Find(path);
        return t ? t->gameObject()->GetComponent<T>() : nullptr;
    }
    template <typename T>
    static T* GetChildControl(const engine::Component* c, std::string_view path) {
        return c ? GetChildControl<T>(c->gameObject(), path) : nullptr;
    }
};
