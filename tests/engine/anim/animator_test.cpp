/*
 * Drives an Animator frame by frame on a small doll hierarchy and compares its states, events and
 * bone poses with values worked out by hand. The fixture writes clips and a controller as JSON
 * under a temporary resource root, and MakeDoll builds the object that plays them. A test then
 * sets parameters, steps frames of 1/60 s and reads the result from the transforms, from the
 * relay's event list and from the errors caught by a log sink. Because parameters take effect on
 * the next frame, expected times count the frame that enters a state as its first 1/60 s. The last
 * test samples a curve directly, with no scene.
 */
#include "engine/anim/animator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>

#include "../scene/scene_fixture.h"
#include "engine/anim/anim_registry.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/base/log.h"
#include "engine/scene/messages.h"

using namespace engine;
using namespace scene_test;

namespace {

// The animation-event receiver a doll carries: keeps every event with its frame.
struct Relay : Behaviour {
    // The frame number kept beside the name lets a test pin an event to one exact frame as well as
    // count it.
    std::vector<std::pair<std::string, std::uint64_t>> events;
    void CallBack(const std::string& name) { events.emplace_back(name, Time::frameCount()); }
};

// Keys are [time, x, y, z], here in degrees: z climbs to 20 at 0.5 s and falls back to 0 at 1 s,
// so 0.25 s gives 10. The event at time 0 marks the start of each loop.
constexpr const char* kIdle = R"({ "loop": true, "length": 1,
  "curves": [ { "path": "Hips", "property": "rotation", "keys": [[0, 0, 0, 0], [0.5, 0, 0, 20], [1, 0, 0, 0]] } ],
  "events": [ { "time": 0, "function": "CallBack", "string": "IdleLoop" } ] })";
// No loop and no written length: the turn ends at its last key, 0.5 s, where the event also sits,
// and the pose then holds. The second curve names a bone the doll does not have, to show that one
// bad path costs one error and not the whole clip.
constexpr const char* kDeath = R"({ "interpolation": "smooth",
  "curves": [ { "path": "Hips", "property": "rotation", "keys": [[0, 0, 0, 0], [0.5, 90, 0, 0]] },
              { "path": "Hips/Missing", "property": "scale", "keys": [[0, 2, 2, 2]] } ],
  "events": [ { "time": 0.5, "function": "CallBack", "string": "DeathOver" } ] })";
// A recoil: the gun kicks back along −z from wherever it sits, then returns.
constexpr const char* kShot = R"({ "relative": true, "curves": [ { "path": "", "property": "position",
  "keys": [[0, 0, 0, 0], [0.05, 0, 0, -0.1], [0.15, 0, 0, 0]] } ] })";
// A transition without "from" can be taken from any state. Such a transition does not re-enter the
// state it leads to unless "toSelf" is set, which is why a second Shot restarts the recoil while a
// Death flag that stays true does not restart the fall. An exitTime of 1 means the clip has played
// through once.
constexpr const char* kController = R"({ "defaultState": "Idle",
  "parameters": { "Idle": "trigger", "Shot": "trigger", "Death": "bool" },
  "states": [ { "name": "Idle", "clip": "Anim/Idle" }, { "name": "Death", "clip": "Anim/Death" },
              { "name": "Shot", "clip": "Anim/Shot" } ],
  "transitions": [
    { "to": "Death", "conditions": [ { "param": "Death", "value": true } ] },
    { "from": "Death", "to": "Idle", "conditions": [ { "param": "Death", "value": false } ], "blend": 0.2 },
    { "to": "Shot", "conditions": [ { "param": "Shot" } ], "toSelf": true },
    { "from": "Shot", "to": "Idle", "exitTime": 1 },
    { "to": "Idle", "conditions": [ { "param": "Idle" } ] } ] })";

// The base fixture is set up first and torn down last, so the scene exists for as long as this
// class's files and log sink do.
struct AnimatorTest : SceneTest {
    std::filesystem::path dir;
    // Holds error-level entries alone, so the exact counts in the tests are not disturbed by lower
    // log levels.
    std::vector<std::string> errors;
    int sink = 0;

    void SetUp() override {
        SceneTest::SetUp();
        dir = std::filesystem::path(testing::TempDir()) / ("popdoll_anim_test_" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        // The Anim folder has to exist before the writes below, since an ofstream does not create
        // missing directories.
        std::filesystem::create_directories(dir / "Anim");
        Resources::SetRoot(dir);
        RegisterAnimAssets();
        // Binds the name used in the clips' "function" field to the method; the events reach the
        // relay through this entry.
        MessageTable::Register<Relay>("CallBack", &Relay::CallBack);
        Write("Anim/Idle.json", kIdle);
        Write("Anim/Death.json", kDeath);
        Write("Anim/Shot.json", kShot);
        Write("Anim/Controller.json", kController);
        sink = Log::AddSink([this](const LogEntry& e) {
            if (e.level == LogLevel::Error) errors.push_back(e.text);
        });
    }
    void TearDown() override {
        // The sink's lambda captures this fixture, so it has to go before the fixture does.
        Log::RemoveSink(sink);
        // One test stops time; without this reset the zero scale could carry over into the next
        // test.
        Time::SetTimeScale(1);
        std::filesystem::remove_all(dir);
        SceneTest::TearDown();
    }
    void Write(const std::string& rel, const std::string& text) const { std::ofstream(dir / rel) << text; }
    // Steps whole frames of 1/60 s at time scale 1, so 15 frames are 0.25 s of animation.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    // doll (Animator, Relay) / Hips / Tail
    struct Doll {
        Animator* animator;
        Relay* relay;
        Transform* hips;
        Transform* tail;
    };
    // Builds the bones before the controller is set, and gives back raw pointers to objects the
    // scene holds. The check on SetController is an EXPECT because gtest's ASSERT macros cannot be
    // used in a function that returns a value.
    Doll MakeDoll(bool withController = true) {
        GameObject* doll = GameObject::Create("doll");
        Transform* hips = GameObject::Create("Hips", doll->transform())->transform();
        Transform* tail = GameObject::Create("Tail", hips)->transform();
        Relay& relay = doll->AddComponent<Relay>();
        Animator& animator = doll->AddComponent<Animator>();
        if (withController) {
            EXPECT_TRUE(animator.SetController("Anim/Controller"));
        }
        return {&animator, &relay, hips, tail};
    }
    static int Count(const Relay& r, const std::string& name) {
        return static_cast<int>(
            std::count_if(r.events.begin(), r.events.end(), [&](const auto& e) { return e.first == name; }));
    }
};

TEST_F(AnimatorTest, BoolFlagEntersDeathWhoseEndEventReachesTheBehaviourOnce) {
    Doll d = MakeDoll();
    Frames(15);  // idle, a quarter through its loop
    EXPECT_EQ(d.animator->GetCurrentState(), "Idle");
    EXPECT_NEAR(d.hips->localEulerAngles().z, 10.0f, 0.01f);

    d.animator->SetBool("Death", true);
    EXPECT_TRUE(d.animator->GetBool("Death"));
    // The flag is acted on in the next frame, so that frame's number is the one in which Death
    // starts.
    const std::uint64_t entered = Time::frameCount() + 1;
    Frames(1);
    EXPECT_EQ(d.animator->GetCurrentState(), "Death");
    Frames(60);
    // The flag stays true, but the state is not entered again: one end event, 0.5 s in.
    EXPECT_EQ(d.animator->GetCurrentState(), "Death");
    // Has to be an ASSERT: the iterator found below is dereferenced, which needs at least one
    // matching event.
    ASSERT_EQ(Count(*d.relay, "DeathOver"), 1);
    const auto over = std::find_if(d.relay->events.begin(), d.relay->events.end(),
                                   [](const auto& e) { return e.first == "DeathOver"; });
    // The entering frame already counts 1/60 s, so the 30th frame, at 0.5 s, is 29 after it.
    EXPECT_EQ(over->second, entered + 29);
    EXPECT_NEAR(d.hips->localEulerAngles().x, 90.0f, 0.01f);
    // The clip's missing bone was reported with the animator's path, and the rest still plays.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("'doll'"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("Hips/Missing"), std::string::npos) << errors[0];
}

TEST_F(AnimatorTest, ClearingTheFlagCrossFadesBackToIdle) {
    Doll d = MakeDoll();
    d.animator->SetBool("Death", true);
    // 40 frames are about 0.67 s, past the clip's 0.5 s, so the blend starts from the held end
    // pose of 90 degrees.
    Frames(40);
    ASSERT_NEAR(d.hips->localEulerAngles().x, 90.0f, 0.01f);
    d.animator->SetBool("Death", false);
    Frames(6);  // 0.1 s of a 0.2 s blend: half-way from lying down to idle
    EXPECT_EQ(d.animator->GetCurrentState(), "Idle");
    EXPECT_TRUE(d.animator->IsInTransition());
    // Half of the way from 90 to 0. The tolerance is wide because idle has by then turned z to
    // about 4 degrees, which is blended in as well.
    EXPECT_NEAR(d.hips->localEulerAngles().x, 45.0f, 1.0f);
    // 26 frames since the flag was cleared, about 0.43 s, is well past the 0.2 s blend.
    Frames(20);
    EXPECT_FALSE(d.animator->IsInTransition());
    EXPECT_NEAR(d.hips->localEulerAngles().x, 0.0f, 0.01f);
}

TEST_F(AnimatorTest, ShotTriggerPlaysTheRecoilOnceAndReturnsToIdle) {
    Doll d = MakeDoll();
    Transform* gun = d.animator->transform();
    gun->SetLocalPosition({0.3f, 0.1f, 0.5f});
    Frames(2);
    d.animator->SetTrigger("Shot");
    Frames(1);
    EXPECT_EQ(d.animator->GetCurrentState(), "Shot");
    Frames(2);  // 0.05 s into the clip: fully back
    // The clip is relative, so its -0.1 is added to the resting 0.5 and gives 0.4; x has no offset
    // and stays where it was put.
    EXPECT_NEAR(gun->localPosition().z, 0.4f, 1e-4f);
    EXPECT_NEAR(gun->localPosition().x, 0.3f, 1e-6f);
    // Nine frames in all, 0.15 s, bring the clip to its last key, but the exit is taken one frame
    // later.
    Frames(6);
    EXPECT_EQ(d.animator->GetCurrentState(), "Shot");  // the trigger was taken, not repeated
    Frames(1);
    EXPECT_EQ(d.animator->GetCurrentState(), "Idle");
    EXPECT_NEAR(gun->localPosition().z, 0.5f, 1e-5f);
    // A second shot while the first still plays restarts the recoil.
    d.animator->SetTrigger("Shot");
    Frames(4);
    d.animator->SetTrigger("Shot");
    Frames(1);
    EXPECT_EQ(d.animator->GetCurrentState(), "Shot");
    // After the restart the state is one frame old, about 0.017 s; had the first shot run on, it
    // would be five frames, about 0.083 s.
    EXPECT_LT(d.animator->stateTime(), 0.02f);
}

TEST_F(AnimatorTest, LoopingEventFiresOncePerLoopAndScaledTimeFreezesIt) {
    Doll d = MakeDoll();
    Frames(150);  // loops start at 0, 1 and 2 s
    EXPECT_EQ(Count(*d.relay, "IdleLoop"), 3);
    Time::SetTimeScale(0);
    // With the scale at 0 the clip time does not move, so the angle can be compared exactly.
    const float z = d.hips->localEulerAngles().z;
    Frames(120);
    EXPECT_EQ(Count(*d.relay, "IdleLoop"), 3);
    EXPECT_EQ(d.hips->localEulerAngles().z, z);
}

// A looping clip written with next to no length (loop counts beyond any int: UBSan reports the
// conversion) fires a bounded number of events a frame and samples finite poses.
TEST_F(AnimatorTest, ALoopingClipOfNearZeroLengthStaysBounded) {
    // Replaces the fixture's idle clip, and has to come before MakeDoll, where the controller and
    // its clips are loaded.
    Write("Anim/Idle.json", R"({ "loop": true, "length": 1e-30,
      "curves": [ { "path": "Hips", "property": "rotation", "keys": [[0, 0, 0, 0], [1e-30, 0, 0, 20]] } ],
      "events": [ { "time": 0, "function": "CallBack", "string": "IdleLoop" } ] })");
    Doll d = MakeDoll();
    Frames(60);
    EXPECT_LE(Count(*d.relay, "IdleLoop"), 5 * 60);
    EXPECT_TRUE(std::isfinite(d.hips->localEulerAngles().z));
}

TEST_F(AnimatorTest, TriggerWaitsUntilATransitionTakesItAndPlayJumps) {
    Doll d = MakeDoll();
    Frames(1);
    d.animator->SetTrigger("Idle");  // already idle: any-state → Idle does not restart it
    Frames(5);
    EXPECT_EQ(d.animator->GetCurrentState(), "Idle");
    // One frame before the trigger and five after it: a restart would have left 5/60 or less.
    EXPECT_NEAR(d.animator->stateTime(), 6.0f / 60, 1e-5f);
    d.animator->Play("Shot");
    EXPECT_EQ(d.animator->GetCurrentState(), "Shot");
    Frames(1);  // the waiting trigger now takes any-state → Idle
    EXPECT_EQ(d.animator->GetCurrentState(), "Idle");
    EXPECT_NEAR(d.animator->stateTime(), 1.0f / 60, 1e-5f);

    d.animator->SetTrigger("Idle");
    // Unlike the trigger above, this one is withdrawn before a frame can use it, so Shot is still
    // current after the next frame.
    d.animator->ResetTrigger("Idle");
    d.animator->Play("Shot");
    Frames(1);
    EXPECT_EQ(d.animator->GetCurrentState(), "Shot");
}

TEST_F(AnimatorTest, WithoutControllerEverythingIsIgnoredQuietly) {
    Doll d = MakeDoll(false);
    EXPECT_FALSE(d.animator->hasController());
    d.animator->SetTrigger("Idle");
    d.animator->SetBool("Death", true);
    d.animator->Play("Death");
    Frames(10);
    EXPECT_FALSE(d.animator->GetBool("Death"));
    EXPECT_EQ(d.animator->GetCurrentState(), "");
    // The hips keep the rotation they were created with, since there is no clip to pose them.
    EXPECT_EQ(d.hips->localRotation(), Quaternion(1, 0, 0, 0));
    EXPECT_TRUE(errors.empty());

    EXPECT_FALSE(d.animator->SetController("Anim/Nothing"));
    EXPECT_FALSE(d.animator->hasController());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Anim/Nothing"), std::string::npos);
}

TEST_F(AnimatorTest, TemplateSettingsGiveTheAnimatorItsControllerAndBonesBuiltAfterIt) {
    Write("Doll.json", R"({ "name": "doll",
      "components": [ { "type": "Relay" }, { "type": "Animator", "controller": "Anim/Controller", "speed": 2 } ],
      "children": [ { "name": "Hips", "children": [ { "name": "Tail" } ] } ] })");
    // The template names its components by string, so Relay must be registered before Instantiate
    // looks it up.
    ComponentRegistry::Register<Relay>("Relay");
    GameObject* doll = Instantiate(Resources::Load<Template>("Doll"));
    auto* animator = doll->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->hasController());
    Frames(15);  // speed 2: half-way through the idle loop
    // 15 frames at speed 2 are 0.5 s of clip time, the peak of the idle swing.
    EXPECT_NEAR(doll->transform()->Find("Hips")->localEulerAngles().z, 20.0f, 0.01f);

    Write("Bad.json", R"({ "name": "bad", "components": [ { "type": "Animator", "controller": "Anim/Missing" } ] })");
    GameObject* bad = Instantiate(Resources::Load<Template>("Bad"));
    EXPECT_FALSE(bad->GetComponent<Animator>()->hasController());
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("Anim/Missing"), std::string::npos);
}

TEST_F(AnimatorTest, BadControllerAndClipInputIsLoggedAndSkipped) {
    Write("Anim/Broken.json", R"({ "curves": [ { "path": "Hips", "property": "colour", "keys": [[0, 1, 1, 1]] },
      { "path": "Hips", "property": "position", "keys": [[0, 1]] },
      { "path": "Hips", "property": "position", "keys": [[0, 0, 1, 0]] } ] })");
    Write("Anim/BadController.json", R"({ "parameters": { "Go": "trigger", "Speed": "float" },
      "states": [ { "name": "A", "clip": "Anim/Broken" }, { "name": "B", "clip": "Anim/Absent" } ],
      "transitions": [ { "to": "Nowhere", "conditions": [ { "param": "Go" } ] },
                       { "to": "B", "conditions": [ { "param": "Speed" } ] },
                       { "from": "A", "to": "B" },
                       { "to": "B", "conditions": [ { "param": "Go" } ] } ] })");
    const auto clip = Resources::Load<AnimationClip>("Anim/Broken");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->curves.size(), 1u);
    const auto controller = Resources::Load<AnimatorController>("Anim/BadController");
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->parameters.size(), 1u);
    EXPECT_EQ(controller->states.size(), 2u);
    // A state whose clip cannot be loaded is kept with a null clip, so the indices of the states
    // do not shift.
    EXPECT_EQ(controller->states[1].clip, nullptr);
    // Dropped are the one to an unknown state, the one testing the rejected float parameter, and
    // the one from A with neither a condition nor an exit time.
    ASSERT_EQ(controller->transitions.size(), 1u);
    EXPECT_EQ(controller->transitions[0].to, 1);
    // colour, short key, float parameter, absent clip, three bad transitions
    EXPECT_EQ(errors.size(), 7u);

    Write("Anim/NoStates.json", R"({ "states": [] })");
    Write("Anim/Malformed.json", R"({ "states": [ )");
    EXPECT_EQ(Resources::Load<AnimatorController>("Anim/NoStates"), nullptr);
    EXPECT_EQ(Resources::Load<AnimatorController>("Anim/Malformed"), nullptr);
    // The empty state list and the cut-off JSON add one error each to the seven before.
    EXPECT_EQ(errors.size(), 9u);
}

TEST(ClipCurveTest, LinearAndSmoothSampling) {
    ClipCurve c;
    c.keys = {{0, Vector3(0)}, {1, Vector3(10, 0, 0)}, {2, Vector3(0)}};
    struct Case {
        Interpolation mode;
        float t, x;
    };
    // Times outside the keys clamp to the end values. Between flat keys the smooth curve follows
    // 3u² - 2u³: at u = 0.25 that is 0.15625, times 10 gives 1.5625, and t = 1.75 mirrors it on
    // the way down.
    for (const Case k : {Case{Interpolation::Linear, -1, 0}, Case{Interpolation::Linear, 0.25f, 2.5f},
                         Case{Interpolation::Linear, 1.5f, 5}, Case{Interpolation::Linear, 3, 0},
                         // smooth: flat at the ends and at the peak (its neighbours are level)
                         Case{Interpolation::Smooth, 0.5f, 5}, Case{Interpolation::Smooth, 0.25f, 1.5625f},
                         Case{Interpolation::Smooth, 1, 10}, Case{Interpolation::Smooth, 1.75f, 1.5625f}}) {
        c.interpolation = k.mode;
        EXPECT_NEAR(c.Sample(k.t).x, k.x, 1e-4f) << static_cast<int>(k.mode) << " t=" << k.t;
    }
}

}  // namespace
