/*
 * Runs coroutines as cooperative tasks tied to a host behaviour. Start wraps a coroutine in an
 * entry and advances it to its first wait; from then on a frame stage hook calls Tick, which
 * resumes the entries whose wait is over. An awaiting coroutine only records its wait in its
 * promise, and the scheduler reads it back to decide when to go on. Nested routines form a stack
 * in the entry, of which just the innermost is resumed. Stopping sets a mark, and Sweep frees
 * marked or finished entries once no tick is walking the list and the entry is not executing.
 */
#include "engine/routine/routine.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Float clocks summed frame by frame: allow a hair of rounding when a wait ends.
constexpr double kClockSlack = 1e-5;

// One started routine with the nested ones it is waiting for. It owns the coroutine frames in its
// stack, and is held by unique_ptr so that its address survives growth of the list.
struct Entry {
    std::uint64_t id = 0;
    Ref<Behaviour> host;
    // The host's deactivation count at the start; a different count later ends the routine.
    std::uint32_t hostDeactivations = 0;
    std::string name;
    std::vector<Routine::Handle> stack;  ///< outermost first; the last one is running
    // Set while a coroutine of this entry executes. Sweep must then leave it, because destroying a
    // coroutine that is not suspended is undefined.
    bool running = false;
    bool stopRequested = false;

    ~Entry() {
        // Innermost first, since a nested coroutine may refer to locals in its parent's frame.
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) it->destroy();
    }
};

struct Scheduler {
    std::vector<std::unique_ptr<Entry>> entries;
    // Starts at 1 because an id of 0 means "not started".
    std::uint64_t nextId = 1;
    int hook = 0;
    bool ticking = false;  ///< while true, entries are only marked, never erased
};

Scheduler& S() {
    static Scheduler s;
    return s;
}

void EnsureHook() {
    if (S().hook == 0)
        S().hook = Scene::Current().AddStageHook(FrameStage::Routines, "routines", [] { Routines::Tick(); });
}

bool HostAlive(const Entry& e) {
    const Behaviour* host = e.host.Get();
    // Comparing counts catches a host switched off and on again between two ticks: started at
    // count 3, it is active once more but at 4, so the routine ends.
    return host && host->gameObject()->activeInHierarchy() &&
           host->gameObject()->deactivationCount() == e.hostDeactivations;
}

bool WaitOver(const Routine::promise_type& p) {
    switch (p.wait) {
        case Routine::WaitKind::None:
            return true;
        case Routine::WaitKind::Frame:
            // A wait begun in frame 10 stores 10 and passes from frame 11, so a Tick later in the
            // same frame does not resume it.
            return Time::frameCount() > p.frame;
        case Routine::WaitKind::Scaled:
            return Time::time() + kClockSlack >= p.until;
        case Routine::WaitKind::Realtime:
            return Time::unscaledTime() + kClockSlack >= p.until;
        case Routine::WaitKind::Until:
            return !p.predicate || p.predicate();
        case Routine::WaitKind::Child:
            return false;  // the child is on top of the stack
    }
    return true;
}

// Run the innermost routine until it suspends on a wait; finished children hand control back
// to their parent at once. Returns false when the whole routine has ended.
bool Advance(Entry& e) {
    e.running = true;
    while (!e.stack.empty() && !e.stopRequested) {
        Routine::Handle top = e.stack.back();
        // Clears the last wait, such as the Child left in a parent whose nested routine has just
        // ended.
        top.promise().wait = Routine::WaitKind::None;
        top.resume();
        // Checked before done(), as a coroutine that threw is also done. The error is not passed
        // to a parent: the whole entry is marked, and its frames are destroyed with it.
        if (top.promise().error) {
            try {
                std::rethrow_exception(top.promise().error);
            } catch (const std::exception& ex) {
                Log::Error("exception in routine '{}': {}; the routine ends", e.name, ex.what());
            } catch (...) {
                Log::Error("exception in routine '{}'; the routine ends", e.name);
            }
            e.stopRequested = true;
            break;
        }
        if (top.done()) {
            top.destroy();
            e.stack.pop_back();
            continue;  // the parent resumes in the same frame
        }
        if (top.promise().wait == Routine::WaitKind::Child) {
            // The stack takes over the child's frame, and the promise's copy of the handle is
            // cleared so that there is one owner.
            e.stack.push_back(top.promise().child);
            top.promise().child = {};
            continue;  // a nested routine starts at once
        }
        break;  // suspended on a wait
    }
    e.running = false;
    return !e.stack.empty() && !e.stopRequested;
}

// Drop finished and stopped routines, unless a tick is walking the list.
void Sweep() {
    if (S().ticking) return;
    std::erase_if(S().entries, [](const auto& e) { return !e->running && (e->stopRequested || e->stack.empty()); });
}

}  // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

// Like the other overloads, this records the wait and suspends unconditionally, so even
// WaitForSeconds{0} or a predicate that already holds waits for a Tick.
std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = WaitKind::Frame;
    frame = Time::frameCount();
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    wait = WaitKind::Scaled;
    until = Time::time() + w.seconds;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    wait = WaitKind::Realtime;
    until = Time::unscaledTime() + w.seconds;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    wait = WaitKind::Until;
    predicate = std::move(w.predicate);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(Routine&& nested) {
    wait = WaitKind::Child;
    // Releasing keeps the awaited temporary's destructor from destroying the frame that the
    // scheduler is about to run.
    child = nested.Release();
    return {};
}

RoutineHandle Routines::Start(Behaviour& host, Routine routine, std::string name) {
    // Ownership leaves the Routine here, so the refusal below must destroy the frame by hand.
    Routine::Handle h = routine.Release();
    if (!h) return {};
    if (!host.gameObject()->activeInHierarchy()) {
        Log::Warning("routine '{}' not started: '{}' is inactive", name, host.transform()->Path());
        h.destroy();
        return {};
    }
    EnsureHook();
    auto entry = std::make_unique<Entry>();
    entry->id = S().nextId++;
    entry->host = &host;
    entry->hostDeactivations = host.gameObject()->deactivationCount();
    entry->name = std::move(name);
    entry->stack.push_back(h);
    Entry& e = *entry;
    // Listed before its first run, so code inside the routine can already find it by host and
    // name.
    S().entries.push_back(std::move(entry));
    // Copied out before advancing, because the Sweep on the next line may free the entry.
    const RoutineHandle handle{e.id};
    if (!Advance(e)) Sweep();  // finished (or stopped) within its first run
    return handle;
}

void Routines::Tick() {
    Scheduler& s = S();
    // Routines started during this pass begin waiting from now; they are not resumed again.
    const std::size_t count = s.entries.size();
    // A resumed routine may call Start, which can reallocate the list. The pointers stay valid
    // because the entries live on the heap and none is erased while ticking is set.
    std::vector<Entry*> snapshot;
    snapshot.reserve(count);
    for (std::size_t i = 0; i < count; ++i) snapshot.push_back(s.entries[i].get());
    s.ticking = true;
    for (Entry* e : snapshot) {
        // Also skips an entry stopped by another routine earlier in this same pass.
        if (e->stopRequested || e->stack.empty()) continue;
        if (!HostAlive(*e)) {
            e->stopRequested = true;
            continue;
        }
        if (WaitOver(e->stack.back().promise())) Advance(*e);
    }
    s.ticking = false;
    Sweep();
}

// A routine that stops itself runs on to its next suspension; Advance then sees the mark and
// leaves its loop.
void Routines::Stop(RoutineHandle handle) {
    for (auto& e : S().entries)
        if (e->id == handle.id) e->stopRequested = true;
    Sweep();
}

void Routines::Stop(const Behaviour& host, std::string_view name) {
    for (auto& e : S().entries)
        if (e->host.Get() == &host && e->name == name) e->stopRequested = true;
    Sweep();
}

void Routines::StopAll(const Behaviour& host) {
    for (auto& e : S().entries)
        if (e->host.Get() == &host) e->stopRequested = true;
    Sweep();
}

bool Routines::IsRunning(RoutineHandle handle) {
    return std::any_of(S().entries.begin(), S().entries.end(),
                       [&](const auto& e) { return e->id == handle.id && !e->stopRequested && !e->stack.empty(); });
}

std::size_t Routines::Count() {
    return static_cast<std::size_t>(std::count_if(
        S().entries.begin(), S().entries.end(), [](const auto& e) { return !e->stopRequested && !e->stack.empty(); }));
}

void Routines::StopAllForTests() {
    for (auto& e : S().entries) e->stopRequested = true;
    Sweep();
}

}  // namespace engine
