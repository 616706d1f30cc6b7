// Control lookup by child path, as every window's InitCtrl binds its fields, and the binding of
// pointer events (down, up, drag) on an event trigger to a window's handlers.
#pragma once

#include <string_view>

#include "engine/scene/game_object.h"
#include "engine/ui/event_trigger.h"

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

    /// Add handler to the trigger's entry for kind, appending the entry when there is none.
    template <typename T, typename M>
    static void AddListener(engine::EventTrigger* trigger, engine::EventTriggerType kind, T* target, M method) {
        if (trigger) trigger->AddListener(kind, target, method);
    }
    /// Remove handler from the trigger's entry for kind, if there is one.
    template <typename T, typename M>
    static void RemoveListener(engine::EventTrigger* trigger, engine::EventTriggerType kind, T* target, M method) {
        if (trigger) trigger->RemoveListener(kind, target, method);
    }
};
