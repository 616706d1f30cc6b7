/*
 * Finds message handlers by a behaviour's exact dynamic type, then by method name.
 */
#include "engine/scene/messages.h"

#include <map>
#include <unordered_map>

#include "engine/scene/component.h"

namespace engine {
namespace {

// std::less<> lets Find search with a string_view without building a string.
std::unordered_map<std::type_index, std::map<std::string, MessageTable::Handler, std::less<>>>& Table() {
    static std::unordered_map<std::type_index, std::map<std::string, MessageTable::Handler, std::less<>>> table;
    return table;
}

}  // namespace

void MessageTable::Add(std::type_index type, std::string method, Handler handler) {
    // Registering the same type and method again replaces the handler.
    Table()[type][std::move(method)] = std::move(handler);
}

const MessageTable::Handler* MessageTable::Find(const Behaviour& behaviour, std::string_view method) {
    // Handlers registered for a base class are not found for a derived one.
    const auto byType = Table().find(std::type_index(typeid(behaviour)));
    if (byType == Table().end()) return nullptr;
    const auto it = byType->second.find(method);
    return it == byType->second.end() ? nullptr : &it->second;
}

}  // namespace engine
