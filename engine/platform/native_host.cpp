/*
 * Keeps one native host for the whole process and carries its replies back into the scene. Calls
 * go out through Current(), which reaches a do-nothing host until Set installs another. Replies
 * come back through Reply, which looks the receiver up by name only on delivery.
 */
#include "engine/platform/native_host.h"

#include "engine/base/log.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {

// Without a host every call is a no-op, as on a platform that has none.
class SilentHost : public NativeHost {
public:
    void CallActivity(const std::string&, const std::vector<std::string>&) override {}
    void CallStatic(const std::string&, const std::string&, const std::vector<std::string>&) override {}
};

std::unique_ptr<NativeHost>& Slot() {
    static std::unique_ptr<NativeHost> host = std::make_unique<SilentHost>();
    return host;
}

}  // namespace

NativeHost& NativeHost::Current() {
    return *Slot();
}

void NativeHost::Set(std::unique_ptr<NativeHost> host) {
    // Null puts the silent host back, so Current() can dereference the slot unchecked. The old
    // host is destroyed here, ending references to it.
    Slot() = host ? std::move(host) : std::make_unique<SilentHost>();
}

void NativeHost::Reply(const std::string& receiverObject, const std::string& method, const std::string& argument) {
    GameObject* receiver = GameObject::Find(receiverObject);
    if (!receiver) {
        Log::Warning("native host reply {}({}) has no receiver '{}'; dropped", method, argument, receiverObject);
        return;
    }
    receiver->SendMessage(method, argument);
}

}  // namespace engine
