// The game's one line to "the native host": advertising, analytics, vibration requests and the
// rating dialog. Calls are fire-and-forget with string arguments; replies come back later as
// GameObject::SendMessage(method, text) to the scene object the host was told to answer.
// Implementations: the desktop host (a visible simulation), a recording host for tests, and
// later an Android host over JNI behind the same interface.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class NativeHost {
public:
    virtual ~NativeHost() = default;

    /// A method of the host's current activity ("callJava", "sendEvent").
    virtual void CallActivity(const std::string& method, const std::vector<std::string>& args) = 0;
    /// A static method of a host class ("com.aar.rate.RateUtils", "ShowRate").
    virtual void CallStatic(const std::string& className, const std::string& method,
                            const std::vector<std::string>& args) = 0;
    /// Per frame (the desktop host's overlays and timers live here).
    virtual void Update(float /*unscaledDeltaSeconds*/) {}
    /// Screen pixels at the bottom of the screen that the host's banner covers now; 0 while no
    /// banner shows. The game keeps what matters above it.
    virtual float BannerHeight() const { return 0; }

    /// The host in use; a silent one (every call a no-op) until Set is called.
    static NativeHost& Current();
    static void Set(std::unique_ptr<NativeHost> host);

    /// Deliver a reply: SendMessage(method, argument) to the active scene object named
    /// receiverObject. A missing receiver is logged at warning level; the reply is dropped.
    static void Reply(const std::string& receiverObject, const std::string& method, const std::string& argument);
};

/// Records every call; tests read the calls and deliver replies themselves.
class RecordingHost : public NativeHost {
public:
    struct Call {
        std::string className;  ///< empty for activity calls
        std::string method;
        std::vector<std::string> args;
        bool operator==(const Call&) const = default;
    };

    void CallActivity(const std::string& method, const std::vector<std::string>& args) override {
        calls.push_back({{}, method, args});
    }
    void CallStatic(const std::string& className, const std::string& method,
                    const std::vector<std::string>& args) override {
        calls.push_back({className, method, args});
    }

    std::vector<Call> calls;
};

}  // namespace engine
