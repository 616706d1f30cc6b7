/*
 * Runs tweens frame by frame and checks where they are, when they end and whether their callbacks
 * fire. Each Tween call starts a tween and returns a handle, while Tweens keeps the running ones
 * for all tests, which is why the fixture clears it after each. A Frame lasts 1/60 s at time scale
 * 1, so a duration of 0.5 s means exactly 30 frames and the checks can name the frame on which a
 * tween must end. The easing curves are tested at the end on their own, without a scene.
 */
#include "engine/anim/tween.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../scene/scene_fixture.h"
#include "engine/base/enum_names.h"

using namespace engine;
using namespace scene_test;

namespace {

struct TweenTest : SceneTest {
    // Running tweens and the time scale outlive a test, so both are reset here, the tweens while
    // their scene still stands.
    void TearDown() override {
        Tweens::KillAllForTests();
        Time::SetTimeScale(1);
        SceneTest::TearDown();
    }
    Transform* Make(const char* name = "target") { return GameObject::Create(name)->transform(); }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
};

// An eps of 0 asks for exact equality. It is used where a tween must land on its end value and not
// merely close to it.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(TweenTest, MoveEndsOnItsFrameWithCallbackOnceAndDefaultOutQuad) {
    Transform* t = Make();
    int completed = 0;
    std::uint64_t completedFrame = 0;
    Tween::Move(t, {1, 0, 0}, 0.5f).OnComplete([&] {
        ++completed;
        completedFrame = Time::frameCount();
    });
    const std::uint64_t start = Time::frameCount();
    Frames(15);
    // 1 - (1 - 0.5)^2 = 0.75, with no ease set on the tween.
    EXPECT_NEAR(t->position().x, 0.75f, 1e-4f);  // out-quad at half time
    // Now 29 frames have run, one short of the 30 that 0.5 s takes.
    Frames(14);
    EXPECT_EQ(completed, 0);
    Frames(1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(completedFrame, start + 30);
    ExpectNear(t->position(), {1, 0, 0}, 0);
    // Extra frames show that the callback doesn't fire again and that the ended tween has left the
    // list.
    Frames(10);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(TweenTest, KillWithoutCompletingStopsInPlaceAndSkipsTheCallback) {
    Transform* t = Make();
    bool called = false;
    Tween tw = Tween::LocalMove(t, {0, 2, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { called = true; });
    Frames(30);
    tw.Kill();
    const Vector3 at = t->localPosition();
    EXPECT_NEAR(at.y, 1.0f, 1e-4f);
    Frames(60);
    EXPECT_FALSE(called);
    EXPECT_FALSE(tw.IsActive());
    ExpectNear(t->localPosition(), at, 0);

    // Kill(true) is the other way to end early: it jumps to the end value and runs the callback.
    // The flag is still false from the first half, so it can be reused.
    Tween done = Tween::LocalMove(t, {0, 5, 0}, 1.0f).OnComplete([&] { called = true; });
    Frames(3);
    done.Kill(true);
    EXPECT_TRUE(called);
    ExpectNear(t->localPosition(), {0, 5, 0}, 0);
    done.Kill(true);  // an ended tween ignores its handle
}

TEST_F(TweenTest, TimeScaleIndependentTweenRunsAtTimeScaleZero) {
    Transform* real = Make("real");
    Transform* scaled = Make("scaled");
    Time::SetTimeScale(0);
    bool realDone = false, scaledDone = false;
    // SetUpdate(true) puts this tween on unscaled time; the other one follows the time scale and
    // stands still at zero.
    Tween::Scale(real, 2.0f, 0.5f).SetUpdate(true).OnComplete([&] { realDone = true; });
    Tween::Scale(scaled, 2.0f, 0.5f).OnComplete([&] { scaledDone = true; });
    Frames(30);
    EXPECT_TRUE(realDone);
    ExpectNear(real->localScale(), Vector3(2), 0);
    EXPECT_FALSE(scaledDone);
    ExpectNear(scaled->localScale(), Vector3(1), 0);
    Time::SetTimeScale(2);
    // At scale 2 each frame counts double, so 15 frames cover the whole 0.5 s that the scaled
    // tween still has to run.
    Frames(15);
    EXPECT_TRUE(scaledDone);
}

// Total angle turned, summed frame by frame.
float TurnedDegrees(Transform* t, int frames) {
    // The angle between two rotations is at most 180 degrees, so comparing just the first and last
    // would hide full turns. Summing works as long as a single frame turns less than 180.
    float turned = 0;
    Quaternion last = t->rotation();
    for (int i = 0; i < frames; ++i) {
        scene_test::SceneTest::Frame();
        turned += math::Angle(last, t->rotation());
        last = t->rotation();
    }
    return turned;
}

TEST_F(TweenTest, RotationToFiveHundredFortyDegreesShortestTurnsHalfATurn) {
    struct Case {
        RotateMode mode;
        float turned;
    };
    // 540 is one full turn plus 180, so both modes end at the same angle and only the way
    // travelled tells them apart. Over 6 frames the long way takes 90 degrees a frame, which
    // TurnedDegrees can still measure.
    for (const Case c : {Case{RotateMode::Shortest, 180}, Case{RotateMode::Beyond360, 540}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Transform* t = Make();
        Tween::Rotate(t, {0, 0, 540}, 0.1f, c.mode).SetEase(Ease::Linear);
        EXPECT_NEAR(TurnedDegrees(t, 10), c.turned, 0.5f);
        EXPECT_NEAR(t->eulerAngles().z, 180.0f, 0.05f);
    }
}

TEST_F(TweenTest, LocalRotateShortestTakesTheNearSideAcrossZero) {
    Transform* parent = Make("parent");
    // The turned parent makes local and world rotation differ, so a tween that mixed them up would
    // miss its end angle.
    parent->SetEulerAngles({0, 90, 0});
    Transform* t = GameObject::Create("child", parent)->transform();
    t->SetLocalEulerAngles({0, 0, 350});
    Tween::LocalRotate(t, {0, 0, 10}, 0.2f);
    // From 350 to 10 is 20 degrees across zero, against 340 the other way. The parent stands
    // still, so the world angle summed here equals the local one.
    EXPECT_NEAR(TurnedDegrees(t, 12), 20.0f, 0.1f);
    EXPECT_NEAR(t->localEulerAngles().z, 10.0f, 0.05f);
}

TEST_F(TweenTest, LookAtEndsFacingThePoint) {
    Transform* t = Make();
    t->SetPosition({1, 0, 0});
    // Seen from (1, 0, 0) the point lies along (0, 3, 4), so the object must end up facing (0,
    // 0.6, 0.8).
    Tween::LookAt(t, {1, 3, 4}, 0.1f);
    Frames(6);
    ExpectNear(t->forward(), glm::normalize(Vector3(0, 3, 4)));
}

TEST_F(TweenTest, PathPassesThroughEveryPointAtConstantSpeed) {
    // Equal segments of 1: with a linear ease each point is reached on a whole frame.
    const std::vector<Vector3> points{{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}};
    for (const PathType type : {PathType::Linear, PathType::CatmullRom}) {
        SCOPED_TRACE(static_cast<int>(type));
        Transform* t = Make();
        bool done = false;
        // The object starts at the origin, which makes the first segment one unit long like the
        // rest: four segments in 60 frames, 15 frames each.
        Tween::Path(t, points, 1.0f, type, 10).SetEase(Ease::Linear).OnComplete([&] { done = true; });
        std::vector<Vector3> samples;
        for (int i = 0; i < 60; ++i) {
            Frame();
            samples.push_back(t->position());
        }
        EXPECT_TRUE(done);
        ExpectNear(samples.back(), points.back(), 0);
        for (const Vector3& p : points) {
            float nearest = 1e9f;
            for (const Vector3& s : samples) nearest = std::min(nearest, glm::length(s - p));
            // A frame covers about 4 / 60 = 0.067 units, so a point passed between two samples is
            // about half of that from the nearer one. The curved path is somewhat longer, hence
            // the slack.
            EXPECT_LT(nearest, 0.04f) << p.x << "," << p.y << "," << p.z;
        }
        if (type == PathType::Linear) {
            // samples[i] is taken after i + 1 frames, so point k is reached at index 15k - 1.
            // Index 7 is 8 frames in: 8 / 15 = 0.5333 of the first segment.
            for (int k = 1; k <= 4; ++k) ExpectNear(samples[15 * k - 1], points[k - 1]);
            ExpectNear(samples[7], {0.5333f, 0, 0});  // on the first straight segment
        }
    }
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweenQuietly) {
    Transform* t = Make();
    struct Fader : Behaviour {
        float alpha = 1;
    };
    Fader& fader = t->gameObject()->AddComponent<Fader>();
    int callbacks = 0;
    Tween move = Tween::Move(t, {0, 0, 3}, 0.5f).OnComplete([&] { ++callbacks; });
    // The setter writes through a reference to the component, so it must not run once that is
    // destroyed. Passing the component as the target ties the tween's life to it.
    Tween fade = Tween::Value<float>(&fader, 1, 0, 0.5f, [&fader](float a) { fader.alpha = a; }).OnComplete([&] {
        ++callbacks;
    });
    Frames(5);
    EXPECT_EQ(Tweens::Count(), 2);
    Object::Destroy(t->gameObject());
    // Well past the 30 frames both tweens would have needed, so a callback still pending would
    // have fired by now.
    Frames(60);
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(Tweens::Count(), 0);
    fade.Kill(true);  // nothing to complete on a dead target
    EXPECT_EQ(callbacks, 0);
}

TEST_F(TweenTest, ChainFromCallbackStartsWhereThePreviousEndedAndKeepsTiming) {
    Transform* t = Make();
    std::uint64_t secondEnd = 0;
    const std::uint64_t start = Time::frameCount();
    // The first move ends on frame 6 and starts the second from its callback. That one takes 12
    // frames, so it is halfway at frame 12 and ends on frame 18; a frame lost at the handover
    // would show in secondEnd.
    Tween::Move(t, {1, 0, 0}, 0.1f).OnComplete([&] {
        Tween::Move(t, {1, 1, 0}, 0.2f).SetEase(Ease::Linear).OnComplete([&] { secondEnd = Time::frameCount(); });
    });
    Frames(12);
    ExpectNear(t->position(), {1, 0.5f, 0});  // straight up from the first tween's end
    Frames(10);
    EXPECT_EQ(secondEnd, start + 18);
}

TEST_F(TweenTest, DelayWaitsThenTakesTheStartValueOfThatMoment) {
    Transform* t = Make();
    Tween::LocalMove(t, {0, 0, 1}, 0.5f).SetDelay(0.25f).SetEase(Ease::Linear);
    Frames(10);
    EXPECT_EQ(t->localPosition().z, 0);
    t->SetLocalPosition({2, 0, 0});  // moved during the delay
    // Five frames finish the 15 of the delay, then 15 run half of the tween. Halfway from (2, 0,
    // 0), not from the origin, to (0, 0, 1) is (1, 0, 0.5).
    Frames(5 + 15);
    ExpectNear(t->localPosition(), {1, 0, 0.5f});
    Frames(15);
    ExpectNear(t->localPosition(), {0, 0, 1}, 0);
}

TEST_F(TweenTest, KillByTargetEndsEveryTweenOfTheObjectOnly) {
    Transform* a = Make("a");
    Transform* b = Make("b");
    auto* rect = static_cast<RectTransform*>(GameObject::Create("ui", nullptr, true)->transform());
    int callbacks = 0;
    Tween::Move(a, {1, 0, 0}, 1).OnComplete([&] { ++callbacks; });
    Tween::Scale(a, 2.0f, 1).OnComplete([&] { ++callbacks; });
    Tween::Move(b, {1, 0, 0}, 1);
    Tween::AnchorPos(rect, {10, 20}, 1).SetEase(Ease::Linear);
    Frames(30);
    EXPECT_NEAR(rect->anchoredPosition.y, 10.0f, 1e-3f);
    // The tweens were started on the transform, yet killing by its game object finds both. It
    // returns how many were ended and, without the second argument, completes none.
    EXPECT_EQ(Tweens::Kill(a->gameObject()), 2);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(Tweens::Kill(b, true), 1);
    ExpectNear(b->position(), {1, 0, 0}, 0);
    // The tween on the UI object is the one left.
    EXPECT_EQ(Tweens::Count(), 1);
}

TEST_F(TweenTest, ColorValueTweenWithInQuart) {
    Color c = Color::white();
    // With a null target no object's destruction can end this tween, and it writes to a local, so
    // the test runs all 30 frames before that goes out of scope.
    Tween::Value<Color>(nullptr, Color::white(), Color::clear(), 0.5f, [&c](Color v) { c = v; }).SetEase(Ease::InQuart);
    Frames(15);
    // In-quart at half time is 0.5^4 = 0.0625, and alpha has fallen from 1 by that much.
    EXPECT_NEAR(c.a, 1 - 0.0625f, 1e-4f);
    Frames(15);
    EXPECT_EQ(c, Color::clear());
}

TEST(EaseTest, CurvesStartAtZeroEndAtOneAndHaveTheirShapes) {
    // Goes through the whole enum, so a newly added ease is held to these rules too: exact ends,
    // and input outside 0..1 clamped to them.
    for (const Ease e : EnumValues<Ease>()) {
        SCOPED_TRACE(ToString(e));
        EXPECT_EQ(Evaluate(e, 0), 0);
        EXPECT_EQ(Evaluate(e, 1), 1);
        EXPECT_EQ(Evaluate(e, -1), 0);
        EXPECT_EQ(Evaluate(e, 2), 1);
        if (ToString(e).starts_with("InOut")) {
            EXPECT_NEAR(Evaluate(e, 0.5f), 0.5f, 1e-5f);
        }
    }
    struct Case {
        Ease ease;
        float t, value;
    };
    // Worked by hand from the formulas: in-out quad at 0.25 is 2 * 0.25^2 = 0.125, in-sine at 1/3
    // is 1 - cos(30 degrees), and out-bounce first touches 1 at 1 / 2.75.
    for (const Case c :
         {Case{Ease::Linear, 0.3f, 0.3f}, Case{Ease::OutQuad, 0.5f, 0.75f}, Case{Ease::InQuad, 0.5f, 0.25f},
          Case{Ease::InOutQuad, 0.25f, 0.125f}, Case{Ease::InOutQuad, 0.75f, 0.875f}, Case{Ease::InCubic, 0.5f, 0.125f},
          Case{Ease::OutCubic, 0.5f, 0.875f}, Case{Ease::InQuart, 0.5f, 0.0625f}, Case{Ease::OutQuart, 0.5f, 0.9375f},
          Case{Ease::InSine, 1.0f / 3, 1 - std::sqrt(3.0f) / 2}, Case{Ease::OutBounce, 1 / 2.75f, 1}}) {
        SCOPED_TRACE(ToString(c.ease));
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.value, 1e-5f);
    }
    // Only the input is clamped: between the ends these curves may leave the range 0..1.
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0);      // pulls back first
    EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1);     // overshoots
    EXPECT_GT(Evaluate(Ease::OutElastic, 0.1f), 1);  // springs past the end
    // Parsing ignores letter case.
    EXPECT_EQ(Parse<Ease>("inoutquad"), Ease::InOutQuad);
}

}  // namespace
