// Timed routines on C++20 coroutines. A routine is a function returning Routine that suspends
// with co_await NextFrame{}, WaitForSeconds{s}, WaitForSecondsRealtime{s}, WaitUntil{pred} or
// another Routine (which runs to its end first). Routines run on a host behaviour: they start
// at once and run to their first suspension, resume in the routine stage of the frame, and
// stop when stopped by handle or name, or when the host is destroyed or its object deactivated.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Behaviour;

/// Resume on the next frame.
struct NextFrame {};
/// Resume once this many seconds of scaled time have passed.
struct WaitForSeconds {
    float seconds;
};
/// Resume once this many seconds of real (unscaled) time have passed.
struct WaitForSecondsRealtime {
    float seconds;
};
/// Resume on the first frame on which the predicate holds (checked once per frame).
struct WaitUntil {
    std::function<bool()> predicate;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind { None, Frame, Scaled, Realtime, Until, Child };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        std::uint64_t frame = 0;  ///< resume when frameCount is past this
        double until = 0;         ///< resume when the clock reaches this
        std::function<bool()> predicate;
        Handle child;  ///< set while awaiting a nested routine (owned by the scheduler then)
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(WaitForSecondsRealtime w);
        std::suspend_always await_transform(WaitUntil w);
        std::suspend_always await_transform(Routine&& nested);
    };

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Hand the coroutine over (the scheduler owns it from then on).
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

/// Identifies a started routine; 0 means "not started".
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class Routines {
public:
    /// Start routine on host; it runs at once up to its first suspension. A host that is not
    /// active logs a warning and the routine does not start (the handle is empty).
    static RoutineHandle Start(Behaviour& host, Routine routine, std::string name = {});
    static void Stop(RoutineHandle handle);
    /// Stop every routine of host started under name.
    static void Stop(const Behaviour& host, std::string_view name);
    static void StopAll(const Behaviour& host);
    static bool IsRunning(RoutineHandle handle);
    /// Routines still running (tests, reports).
    static std::size_t Count();
    /// The routine stage of the frame: resume every routine whose wait is over.
    static void Tick();
    /// Drop every routine without resuming it (tests).
    static void StopAllForTests();
};

}  // namespace engine
