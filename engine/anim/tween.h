// Tweens: a value of a target object driven from where it is now to an end value over a
// duration, with an ease, an optional delay and a completion callback. Tweens run in the tween
// stage of the frame on scaled time (or real time with SetUpdate(true)). A tween belongs to its
// target: once the target is destroyed the tween ends quietly, without its callback.
//
//   moveTW = Tween::Move(transform, to, 0.1f).SetEase(Ease::Linear).OnComplete([this] { ... });
//   moveTW.Kill();            // stop where it is; the callback does not run
//   Tweens::Kill(transform);  // every tween of a target
//
// A tween takes its start value when it starts (its first step after the delay), so a chain
// started from a completion callback begins where the previous tween ended. A tween made during
// a frame takes its first step on the next frame: a 0.5 s tween made on frame F ends on F + 30.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/anim/ease.h"
#include "engine/base/math.h"
#include "engine/scene/object.h"

namespace engine {

class Transform;
class RectTransform;

enum class RotateMode {
    Shortest,   ///< turn the short way to the end rotation (0° to 540° turns 180°)
    Beyond360,  ///< turn each Euler angle by exactly end − start (0° to 540° turns 540°)
};

enum class PathType {
    Linear,      ///< straight segments through the points
    CatmullRom,  ///< a smooth curve through the points
};

/// A handle to a tween; empty (default) or one that has ended does nothing when used.
class Tween {
public:
    Tween() = default;

    // Transform tweens; the target is the transform.
    static Tween Move(Transform* target, const Vector3& to, float duration);
    static Tween LocalMove(Transform* target, const Vector3& to, float duration);
    /// World rotation to Euler angles (degrees).
    static Tween Rotate(Transform* target, const Vector3& eulerTo, float duration,
                        RotateMode mode = RotateMode::Shortest);
    static Tween LocalRotate(Transform* target, const Vector3& eulerTo, float duration,
                             RotateMode mode = RotateMode::Shortest);
    /// Turn (the short way) until forward points at a world point, with up as the up hint.
    static Tween LookAt(Transform* target, const Vector3& worldPoint, float duration, const Vector3& up = {0, 1, 0});
    /// Local scale.
    static Tween Scale(Transform* target, const Vector3& to, float duration);
    static Tween Scale(Transform* target, float to, float duration) { return Scale(target, Vector3(to), duration); }
    static Tween AnchorPos(RectTransform* target, const Vector2& to, float duration);
    /// Through every point in turn, from the current position, at constant speed along the path
    /// (world or local positions). resolution: samples per segment for a curved path's length
    /// table (at least 1); straight segments are exact at any resolution.
    static Tween Path(Transform* target, std::vector<Vector3> points, float duration, PathType type = PathType::Linear,
                      int resolution = 10, bool local = false);

    /// A value read through getter when the tween starts and written through setter every step.
    /// target (may be null: then nothing ends the tween early) is what the tween belongs to.
    /// V is float, Vector2, Vector3 or Color.
    template <typename V>
    static Tween To(Object* target, std::function<V()> getter, std::function<void(V)> setter, const V& to,
                    float duration);
    /// A value from → to handed to setter every step (fades, fill amounts, counters).
    template <typename V>
    static Tween Value(Object* target, const V& from, const V& to, float duration, std::function<void(V)> setter);

    // Settings, meant right after creation (they apply to a tween that has not ended).
    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    /// true: run on real time, so the tween also runs while the time scale is 0.
    Tween& SetUpdate(bool ignoreTimeScale);
    Tween& OnComplete(std::function<void()> callback);

    /// End the tween. With complete, jump to the end value and run the callback; without, stop
    /// where it is and skip the callback.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    /// Still running (or waiting out its delay).
    bool IsActive() const;
    std::uint64_t id() const { return id_; }
    bool operator==(const Tween&) const = default;

    /// Building block of the factories: begin runs when the tween starts and returns the step
    /// that applies eased progress e (may leave [0, 1] for back and elastic eases).
    using Step = std::function<void(float e)>;
    static Tween Make(Object* target, float duration, std::function<Step()> begin);

private:
    friend class Tweens;
    explicit Tween(std::uint64_t id) : id_(id) {}
    std::uint64_t id_ = 0;
};

class Tweens {
public:
    /// Kill every tween of target (for a game object, also those of its components). Returns how
    /// many ended.
    static int Kill(const Object* target, bool complete = false);
    /// Tweens still running.
    static int Count();
    /// The tween stage of the frame.
    static void Tick();
    /// Drop every tween without callbacks (tests).
    static void KillAllForTests();
};

namespace tween_detail {
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
    return a + (b - a) * t;
}
inline Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * t;
}
inline Color LerpUnclamped(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace tween_detail

template <typename V>
Tween Tween::To(Object* target, std::function<V()> getter, std::function<void(V)> setter, const V& to, float duration) {
    return Make(target, duration, [getter = std::move(getter), setter = std::move(setter), to]() -> Step {
        const V from = getter();
        return [setter, from, to](float e) { setter(tween_detail::LerpUnclamped(from, to, e)); };
    });
}

template <typename V>
Tween Tween::Value(Object* target, const V& from, const V& to, float duration, std::function<void(V)> setter) {
    return Make(target, duration, [setter = std::move(setter), from, to]() -> Step {
        return [setter, from, to](float e) { setter(tween_detail::LerpUnclamped(from, to, e)); };
    });
}

}  // namespace engine
