// Methods callable "by name" on behaviours: animation events and the native host's replies
// reach the game as GameObject::SendMessage(method, text). Each behaviour type registers the
// methods it answers once, e.g. MessageTable::Register<AdManager>("OnRewardVideo", &AdManager::OnRewardVideo).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>

namespace engine {

class Behaviour;

class MessageTable {
public:
    using Handler = std::function<void(Behaviour&, const std::string&)>;

    template <typename T>
    static void Register(std::string method, void (T::*fn)(const std::string&)) {
        Add(typeid(T), std::move(method),
            [fn](Behaviour& b, const std::string& arg) { (static_cast<T&>(b).*fn)(arg); });
    }
    template <typename T>
    static void Register(std::string method, void (T::*fn)()) {
        Add(typeid(T), std::move(method), [fn](Behaviour& b, const std::string&) { (static_cast<T&>(b).*fn)(); });
    }

    /// The handler of the behaviour's dynamic type for method, or null.
    static const Handler* Find(const Behaviour& behaviour, std::string_view method);

private:
    static void Add(std::type_index type, std::string method, Handler handler);
};

}  // namespace engine
