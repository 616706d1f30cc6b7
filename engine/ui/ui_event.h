// UiEvent: the listener list behind a button's click, a trigger's entries, a field's end of edit.
// Listeners are known by who they are (an object and its member function, a free function, or
// an owner with a name), so a window removes on close exactly what it added on open. Adding
// the same listener twice calls it twice; removing it removes every registration of it.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/scene/object.h"

namespace engine {

/// The identity of a listener. Two keys are equal when they name the same target and the same
/// operation: the same object with the same member function, the same free function, or the
/// same owner with the same name.
class ListenerKey {
public:
    template <typename T, typename M>
    requires std::is_member_function_pointer_v<M>
    static ListenerKey Of(const T* target, M method) {
        static_assert(sizeof(M) <= kMaxBytes, "member function pointer larger than a ListenerKey holds");
        ListenerKey key(target, typeid(M));
        std::memcpy(key.bytes_.data(), &method, sizeof(M));
        return key;
    }
    template <typename R, typename... A>
    static ListenerKey Of(R (*function)(A...)) {
        ListenerKey key(nullptr, typeid(function));
        std::memcpy(key.bytes_.data(), &function, sizeof(function));
        return key;
    }
    /// A listener made from a lambda: the owner and a name that the owner keeps unique.
    static ListenerKey Named(const void* owner, std::string_view name) {
        ListenerKey key(owner, typeid(void));
        key.name_ = name;
        return key;
    }

    bool operator==(const ListenerKey& o) const {
        return target_ == o.target_ && type_ == o.type_ && bytes_ == o.bytes_ && name_ == o.name_;
    }
    const void* target() const { return target_; }

private:
    static constexpr std::size_t kMaxBytes = 16;
    ListenerKey(const void* target, std::type_index type) : target_(target), type_(type) {}

    const void* target_;
    std::type_index type_;
    std::array<unsigned char, kMaxBytes> bytes_{};
    std::string name_;
};

template <typename... Args>
class UiEvent {
public:
    using Callback = std::function<void(Args...)>;

    /// An object's member function (`this, &MainWindow::OnBtnStartClick`). When the target is a
    /// scene object or component that has been destroyed, the listener is skipped.
    template <typename T, typename M>
    requires std::is_member_function_pointer_v<M>
    void AddListener(T* target, M method) {
        Listener l{ListenerKey::Of(target, method),
                   [target, method](Args... args) { std::invoke(method, target, std::forward<Args>(args)...); }};
        if constexpr (std::is_base_of_v<Object, T>) {
            l.alive = Ref<Object>(target);
            l.sceneTarget = true;
        }
        listeners_.push_back(std::move(l));
    }
    template <typename T, typename M>
    requires std::is_member_function_pointer_v<M>
    void RemoveListener(T* target, M method) { RemoveListener(ListenerKey::Of(target, method)); }
    void AddListener(void (*function)(Args...)) { listeners_.push_back({ListenerKey::Of(function), function}); }
    void RemoveListener(void (*function)(Args...)) { RemoveListener(ListenerKey::Of(function)); }
    /// Any callable under a key of the caller's choosing (ListenerKey::Named(this, "close")).
    void AddListener(ListenerKey key, Callback callback) {
        listeners_.push_back({std::move(key), std::move(callback)});
    }
    /// Remove every registration with this key; nothing happens when there is none.
    void RemoveListener(const ListenerKey& key) {
        std::erase_if(listeners_, [&key](const Listener& l) { return l.key == key; });
    }
    void RemoveAllListeners() { listeners_.clear(); }

    bool HasListener(const ListenerKey& key) const {
        return std::any_of(listeners_.begin(), listeners_.end(), [&key](const Listener& l) { return l.key == key; });
    }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    /// Call the listeners in the order added. They may add or remove listeners (or destroy the
    /// event's owner): the call walks a copy of the list as it was.
    void Invoke(Args... args) const {
        const std::vector<Listener> calls = listeners_;
        for (const Listener& l : calls) {
            if (l.sceneTarget && !l.alive) continue;
            l.callback(args...);
        }
    }

private:
    struct Listener {
        ListenerKey key;
        Callback callback;
        Ref<Object> alive;         ///< the target, for scene targets
        bool sceneTarget = false;  ///< skipped once alive reads null
    };
    std::vector<Listener> listeners_;
};

}  // namespace engine
