/*
 * Checks how coroutines owned by a behaviour are suspended, resumed, stopped and ended as the
 * scene's frames run. Each test makes a host, hands a coroutine to Routines::Start and then steps
 * the scene by hand with a fixed time step, so waits can be checked against exact frame numbers.
 * Results come back through pointers given to the coroutine as parameters, which must point at
 * something that outlives it. Ways to stop a routine share one parameterised test.
 */
#include "engine/routine/routine.h"

#include <gtest/gtest.h>

#include "../scene/scene_fixture.h"
#include "engine/base/log.h"

using namespace engine;
using namespace scene_test;

namespace {

struct Host : Behaviour {};

struct RoutineTest : SceneTest {
    // Running routines and the time scale are shared by the whole process. They are put back
    // first, so that no coroutine is left pointing at a finished test's variables and a scale of 0
    // does not stall the next test.
    void TearDown() override {
        Routines::StopAllForTests();
        Time::SetTimeScale(1);
        SceneTest::TearDown();
    }
    Host& MakeHost(const char* name = "host") { return GameObject::Create(name)->AddComponent<Host>(); }
};

// Both arguments are copied into the coroutine's own frame, so they stay valid after the caller's
// statement ends. The target keeps its 0 until the wait is over, which the tests read as "not
// resumed".
Routine WaitThenMark(float seconds, std::uint64_t* resumedFrame) {
    co_await WaitForSeconds{seconds};
    *resumedFrame = Time::frameCount();
}

TEST_F(RoutineTest, WaitForSecondsResumesOnExactFrame) {
    Host& host = MakeHost();
    // One frame goes by first, so the wait is counted from a start other than frame 0.
    Frame();
    const std::uint64_t startFrame = Time::frameCount();
    std::uint64_t resumed = 0;
    Routines::Start(host, WaitThenMark(1.5f, &resumed));
    // The limit of 120 turns a routine that never wakes into a failed check instead of an endless
    // loop.
    for (int i = 0; i < 120 && resumed == 0; ++i) Frame();
    // 1.5 seconds take 90 frames, at sixty steps a second.
    EXPECT_EQ(resumed, startFrame + 90);
}

TEST_F(RoutineTest, ScaledWaitStallsAtTimeScaleZeroRealtimeDoesNot) {
    Host& host = MakeHost();
    std::uint64_t scaled = 0, real = 0;
    auto realtime = [](std::uint64_t* out) -> Routine {
        co_await WaitForSecondsRealtime{0.5f};
        *out = Time::frameCount();
    };
    Time::SetTimeScale(0);
    Routines::Start(host, WaitThenMark(0.5f, &scaled));
    Routines::Start(host, realtime(&real));
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(scaled, 0u);
    // Half a second of real time is 30 frames from frame 0, although the time scale stays at 0
    // throughout.
    EXPECT_EQ(real, 30u);
}

TEST_F(RoutineTest, RunsSynchronouslyToFirstSuspensionThenOneStepPerFrame) {
    Host& host = MakeHost();
    std::vector<std::uint64_t> steps;
    auto stepper = [](std::vector<std::uint64_t>* out) -> Routine {
        for (int i = 0; i < 3; ++i) {
            out->push_back(Time::frameCount());
            co_await NextFrame{};
        }
    };
    const RoutineHandle h = Routines::Start(host, stepper(&steps));
    // Start itself runs the body up to its first co_await, so frame 0 is noted before any frame
    // has run.
    EXPECT_EQ(steps, (std::vector<std::uint64_t>{0}));
    Frame();
    Frame();
    EXPECT_EQ(steps, (std::vector<std::uint64_t>{0, 1, 2}));
    // After two frames the routine waits in its third NextFrame. It has noted all it will, but
    // only the next resume leaves the loop and ends it.
    EXPECT_TRUE(Routines::IsRunning(h));
    Frame();
    EXPECT_FALSE(Routines::IsRunning(h));
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeParentContinues) {
    Host& host = MakeHost();
    std::vector<std::string>& log = journal;
    auto child = [](std::vector<std::string>* out) -> Routine {
        out->push_back("child start");
        co_await NextFrame{};
        out->push_back("child end");
    };
    // The capture lives in the lambda object, not in the coroutine, so this named lambda has to
    // exist until the last resume.
    auto parent = [&child](std::vector<std::string>* out) -> Routine {
        out->push_back("parent start");
        co_await child(out);
        out->push_back("parent end");
    };
    Routines::Start(host, parent(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
    Frame();
    // A single frame gives both last entries: the parent goes on in the same frame in which its
    // child ends.
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start", "child end", "parent end"}));
}

struct StopCase {
    const char* what;
    std::function<void(Host&, RoutineHandle)> stop;
};

class RoutineStops : public RoutineTest, public testing::WithParamInterface<StopCase> {};

TEST_P(RoutineStops, StoppedRoutineNeverResumes) {
    Host& host = MakeHost();
    std::uint64_t resumed = 0;
    // The wait of 0.1 seconds is 6 frames, so the 20 frames below go well past it. The name is
    // there for the case that stops by name.
    const RoutineHandle h = Routines::Start(host, WaitThenMark(0.1f, &resumed), "wait");
    // In the destroyed case the object can still be used just below, because Destroy takes effect
    // only at the end of a frame.
    GetParam().stop(host, h);
    // Even coming back active before the wait ends does not revive it.
    host.gameObject()->SetActive(true);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(resumed, 0u) << GetParam().what;
    EXPECT_EQ(Routines::Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RoutineStops,
    testing::Values(StopCase{"handle", [](Host&, RoutineHandle h) { Routines::Stop(h); }},
                    StopCase{"name", [](Host& host, RoutineHandle) { Routines::Stop(host, "wait"); }},
                    StopCase{"all", [](Host& host, RoutineHandle) { Routines::StopAll(host); }},
                    StopCase{"host deactivated",
                             [](Host& host, RoutineHandle) { host.gameObject()->SetActive(false); }},
                    StopCase{"host destroyed", [](Host& host, RoutineHandle) { Object::Destroy(host.gameObject()); }}),
    [](const testing::TestParamInfo<StopCase>& param) {
        // Test names may hold only letters, digits and underscores, so blanks are dropped: "host
        // destroyed" becomes "hostdestroyed".
        std::string name;
        for (const char* c = param.param.what; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

TEST_F(RoutineTest, InactiveHostRefusesToStart) {
    Host& host = MakeHost();
    host.gameObject()->SetActive(false);
    std::uint64_t resumed = 0;
    EXPECT_FALSE(Routines::Start(host, WaitThenMark(0, &resumed)));
    EXPECT_EQ(Routines::Count(), 0u);
}

TEST_F(RoutineTest, ExceptionEndsOnlyThatRoutine) {
    Host& host = MakeHost();
    auto thrower = []() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("bad step");
    };
    std::uint64_t resumed = 0;
    Routines::Start(host, thrower(), "thrower");
    // 0.05 seconds are 3 frames, within the five run below, so this routine has to resume after
    // the other has thrown.
    Routines::Start(host, WaitThenMark(0.05f, &resumed));
    std::string error;
    const int sink = Log::AddSink([&](const LogEntry& e) {
        if (e.level == LogLevel::Error) error = e.text;
    });
    for (int i = 0; i < 5; ++i) Frame();
    Log::RemoveSink(sink);
    EXPECT_NE(error.find("thrower"), std::string::npos) << error;
    EXPECT_NE(resumed, 0u);
}

TEST_F(RoutineTest, RoutineMayStopItselfAndStartOthers) {
    Host& host = MakeHost();
    int ran = 0;
    auto selfStopper = [](Host* h, int* count) -> Routine {
        for (;;) {
            ++*count;
            // This lambda is a temporary, gone when the statement ends, so it must capture nothing
            // and take the counter as a parameter.
            Routines::Start(*h, [](int* c) -> Routine {
                ++*c;
                co_return;
            }(count));
            // Stopping does not cut the running body short: it goes on to the next co_await and is
            // not resumed from there.
            Routines::Stop(*h, "self");
            co_await NextFrame{};
        }
    };
    Routines::Start(host, selfStopper(&host, &ran), "self");
    for (int i = 0; i < 3; ++i) Frame();
    // One count comes from the loop's only pass and one from the routine it starts, which runs to
    // its end inside Start.
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(Routines::Count(), 0u);
}

}  // namespace
