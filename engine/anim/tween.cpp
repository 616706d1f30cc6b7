/*
 * Runs time-based animations of transforms and UI anchors from one list, ticked once per frame by
 * a scene stage hook. Each factory stores a begin function; when the delay is over it reads the
 * start value and returns the step that applies eased progress. Callers hold only an id, looked up
 * on each use, so a handle to a finished tween does nothing. Ended entries are marked first and
 * erased by Sweep, which holds off during a tick so that callbacks may start or kill tweens.
 */
#include "engine/anim/tween.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Float clocks summed frame by frame: a tween whose time is within this of its end has ended
// (a 0.5 s tween is 30 frames of 1/60 s whatever the rounding).
constexpr float kClockSlack = 1e-5f;

// One tween's state. It waits until elapsed passes delay, is started once, steps each frame, and
// is then marked ended until Sweep erases it. Entries are held by unique_ptr, so their addresses
// stay put when the list grows.
struct Entry {
    std::uint64_t id = 0;
    Ref<Object> target;
    bool bound = false;  ///< has a target whose destruction ends the tween
    float duration = 0;
    float delay = 0;
    float elapsed = 0;  ///< seconds since creation, delay included
    Ease ease = Ease::OutQuad;
    bool ignoreTimeScale = false;
    std::uint64_t createdFrame = 0;
    std::function<Tween::Step()> begin;
    Tween::Step step;
    std::function<void()> onComplete;
    bool started = false;
    bool ended = false;

    // bound tells a tween made without a target, which must go on running, from one whose target
    // was destroyed; the handle is null in both cases.
    bool TargetGone() const { return bound && !target; }
};

struct TweenSystem {
    std::vector<std::unique_ptr<Entry>> entries;
    // Ids start at 1 because FindLive takes 0 as no tween.
    std::uint64_t nextId = 1;
    // 0 until EnsureHook has registered the tick.
    int hook = 0;
    bool ticking = false;  ///< while true, entries are only marked, never erased
};

TweenSystem& S() {
    static TweenSystem s;
    return s;
}

void EnsureHook() {
    if (S().hook == 0) S().hook = Scene::Current().AddStageHook(FrameStage::Tweens, "tweens", [] { Tweens::Tick(); });
}

// An ended entry counts as absent even while it is still in the list. The pointer holds only until
// the next Sweep, so don't keep it across a call that may run callbacks.
Entry* FindLive(std::uint64_t id) {
    if (id == 0) return nullptr;
    auto& list = S().entries;
    for (auto it = list.rbegin(); it != list.rend(); ++it)  // handles are used mostly on fresh tweens
        if ((*it)->id == id) return (*it)->ended ? nullptr : it->get();
    return nullptr;
}

// Does nothing during a tick, where erasing would shift the indices Tick walks by and free the
// entry being advanced. Tick sweeps once it is done.
void Sweep() {
    if (S().ticking) return;
    std::erase_if(S().entries, [](const auto& e) { return e->ended; });
}

// Take the start value. False (and the tween ended) when that fails.
bool Start(Entry& e) {
    // Set before begin runs, so the start value is never taken twice. A begin that throws or
    // returns an empty step leaves ok false, and the tween ends without a step or callback.
    e.started = true;
    bool ok = false;
    Scene::Guard("tween start", [&] {
        e.step = e.begin();
        ok = static_cast<bool>(e.step);
    });
    if (!ok) e.ended = true;
    return ok;
}

void Apply(Entry& e, float eased) {
    bool ok = false;
    Scene::Guard("tween step", [&] {
        e.step(eased);
        ok = true;
    });
    if (!ok) e.ended = true;  // a step that throws once would throw every frame
}

// Jump to the end value, end, then run the callback (which may start the next tween).
void Finish(Entry& e) {
    // A tween can get here unstarted, with zero duration or when completed during its delay. It
    // still has to run begin, because that creates the step.
    if (!e.started && !Start(e)) return;
    Apply(e, 1.0f);
    // A final step that failed ends the tween without its callback.
    if (e.ended) return;
    // Marked before the callback runs, so a Kill on this same tween from inside it finds nothing
    // and cannot finish it twice.
    e.ended = true;
    if (e.onComplete) {
        // Moved out of the entry because the callback may kill another tween, and outside a tick
        // that sweeps this entry away while the function is still running. Nothing may touch e
        // after the call.
        auto callback = std::move(e.onComplete);
        Scene::Guard("tween OnComplete", callback);
    }
}

void Advance(Entry& e) {
    if (e.TargetGone()) {
        e.ended = true;  // quietly: no end value, no callback
        return;
    }
    e.elapsed += e.ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
    const float run = e.elapsed - e.delay;
    // elapsed includes the delay, so run is negative while waiting: 0.3 s into a 0.5 s delay it is
    // −0.2.
    if (run + kClockSlack < 0) return;  // still waiting out the delay
    // Tested before the ordinary step, so a zero-duration tween finishes on its first tick after
    // the delay. It also means the division below has a duration above zero.
    if (run + kClockSlack >= e.duration) {
        Finish(e);
        return;
    }
    // Started only now, so the start value is the one the target has after the delay, not the one
    // it had at creation.
    if (!e.started && !Start(e)) return;
    Apply(e, Evaluate(e.ease, run / e.duration));
}

Transform* Checked(Transform* t, const char* what) {
    if (!t) Log::Error("{} tween on a null transform; not started", what);
    return t;
}

// Points joined by straight segments or a Catmull-Rom curve, walked at constant speed.
class PolyPath {
public:
    // points must hold at least one point, since size() - 1 would wrap on an empty list. The table
    // gets one running length per sample: straight segments of length 3 and 1 give {3, 4}. Curves
    // are measured by the chords between samples, so their speed is only nearly constant, and a
    // higher resolution evens it out.
    PolyPath(std::vector<Vector3> points, PathType type, int resolution)
        : points_(std::move(points)), type_(type), resolution_(std::max(1, resolution)) {
        const std::size_t segments = points_.size() - 1;
        for (std::size_t i = 0; i < segments; ++i) {
            const int samples = type_ == PathType::Linear ? 1 : resolution_;
            Vector3 previous = points_[i];
            float length = cumulative_.empty() ? 0 : cumulative_.back();
            for (int k = 1; k <= samples; ++k) {
                const Vector3 p = SegmentPoint(i, static_cast<float>(k) / samples);
                length += glm::length(p - previous);
                cumulative_.push_back(length);
                previous = p;
            }
        }
    }

    /// The point at fraction f of the path's length (clamped to the path's ends).
    Vector3 At(float f) const {
        // A single point, or a path whose points all coincide, has no length to divide by.
        if (cumulative_.empty() || cumulative_.back() <= 0) return points_.back();
        const float d = std::clamp(f, 0.0f, 1.0f) * cumulative_.back();
        // Finds the first sample ending at or beyond distance d. On straight segments with the
        // table {3, 4}, f = 0.5 gives d = 2, so sample 0, two thirds of the way through it.
        const auto it = std::lower_bound(cumulative_.begin(), cumulative_.end(), d);
        const std::size_t sample = std::min<std::size_t>(it - cumulative_.begin(), cumulative_.size() - 1);
        const float before = sample == 0 ? 0 : cumulative_[sample - 1];
        const float span = cumulative_[sample] - before;
        const float within = span > 0 ? (d - before) / span : 1.0f;
        const int samples = type_ == PathType::Linear ? 1 : resolution_;
        // The table runs segment by segment, so the index splits into segment and sample. With
        // resolution 10, sample 13 half covered is segment 1 at u = 0.35.
        const std::size_t segment = sample / samples;
        const float u = (static_cast<float>(sample % samples) + within) / samples;
        return SegmentPoint(segment, u);
    }

private:
    // Catmull-Rom from p1 at u = 0 to p2 at u = 1, with the outer points p0 and p3 shaping the
    // bend. The first and last segments lack one of these, so the nearest end point is used twice.
    Vector3 SegmentPoint(std::size_t i, float u) const {
        const Vector3& p1 = points_[i];
        const Vector3& p2 = points_[i + 1];
        if (type_ == PathType::Linear) return p1 + (p2 - p1) * u;
        const Vector3& p0 = i == 0 ? p1 : points_[i - 1];
        const Vector3& p3 = i + 2 < points_.size() ? points_[i + 2] : p2;
        const float u2 = u * u, u3 = u2 * u;
        return 0.5f * ((2.0f * p1) + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                       (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
    }

    std::vector<Vector3> points_;
    PathType type_;
    int resolution_;
    std::vector<float> cumulative_;  ///< path length at the end of each sample
};

}  // namespace

// Registers the tween without calling begin. A duration that is negative, infinite or not a number
// becomes 0, so the tween jumps to its end on its first tick after any delay.
Tween Tween::Make(Object* target, float duration, std::function<Step()> begin) {
    EnsureHook();
    auto e = std::make_unique<Entry>();
    e->id = S().nextId++;
    e->target = target;
    e->bound = target != nullptr;
    e->duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
    // Tick compares this with the current frame, which keeps a new tween from stepping in the
    // frame that made it and leaves the caller time to set ease and delay.
    e->createdFrame = Time::frameCount();
    e->begin = std::move(begin);
    const std::uint64_t id = e->id;
    S().entries.push_back(std::move(e));
    return Tween(id);
}

// The pattern the other factories share: begin reads from when the tween starts, and the step it
// returns interpolates from there. Both capture a raw pointer, so they rely on Advance and Kill
// testing TargetGone before anything runs them.
Tween Tween::Move(Transform* target, const Vector3& to, float duration) {
    if (!Checked(target, "Move")) return {};
    return Make(target, duration, [target, to]() -> Step {
        const Vector3 from = target->position();
        return [target, from, to](float e) { target->SetPosition(tween_detail::LerpUnclamped(from, to, e)); };
    });
}

Tween Tween::LocalMove(Transform* target, const Vector3& to, float duration) {
    if (!Checked(target, "LocalMove")) return {};
    return Make(target, duration, [target, to]() -> Step {
        const Vector3 from = target->localPosition();
        return [target, from, to](float e) { target->SetLocalPosition(tween_detail::LerpUnclamped(from, to, e)); };
    });
}

namespace {

Tween RotateTween(Transform* target, const Vector3& eulerTo, float duration, RotateMode mode, bool local) {
    if (!Checked(target, local ? "LocalRotate" : "Rotate")) return {};
    return Tween::Make(target, duration, [=]() -> Tween::Step {
        auto set = [target, local](const Quaternion& q) {
            local ? target->SetLocalRotation(q) : target->SetRotation(q);
        };
        // Shortest blends two orientations along the shorter arc. The other mode interpolates each
        // Euler angle by itself, so going from 0 to 360 degrees makes a whole turn and stands at
        // 180 halfway, where the shortest way would see equal orientations and not move.
        if (mode == RotateMode::Shortest) {
            const Quaternion from = local ? target->localRotation() : target->rotation();
            const Quaternion to = math::Euler(eulerTo);
            return [set, from, to](float e) { set(glm::normalize(glm::slerp(from, to, e))); };
        }
        const Vector3 from = local ? target->localEulerAngles() : target->eulerAngles();
        return [set, from, eulerTo](float e) { set(math::Euler(tween_detail::LerpUnclamped(from, eulerTo, e))); };
    });
}

}  // namespace

Tween Tween::Rotate(Transform* target, const Vector3& eulerTo, float duration, RotateMode mode) {
    return RotateTween(target, eulerTo, duration, mode, false);
}

Tween Tween::LocalRotate(Transform* target, const Vector3& eulerTo, float duration, RotateMode mode) {
    return RotateTween(target, eulerTo, duration, mode, true);
}

Tween Tween::LookAt(Transform* target, const Vector3& worldPoint, float duration, const Vector3& up) {
    if (!Checked(target, "LookAt")) return {};
    return Make(target, duration, [target, worldPoint, up]() -> Step {
        const Quaternion from = target->rotation();
        // Worked out once at the start, so the final rotation does not follow a target that moves
        // during the tween.
        const Vector3 forward = worldPoint - target->position();
        // Looking at its own position keeps the rotation (there is no direction to look along).
        const Quaternion to = glm::length(forward) > 1e-6f ? math::LookRotation(forward, up) : from;
        return [target, from, to](float e) { target->SetRotation(glm::normalize(glm::slerp(from, to, e))); };
    });
}

Tween Tween::Scale(Transform* target, const Vector3& to, float duration) {
    if (!Checked(target, "Scale")) return {};
    return Make(target, duration, [target, to]() -> Step {
        const Vector3 from = target->localScale();
        return [target, from, to](float e) { target->SetLocalScale(tween_detail::LerpUnclamped(from, to, e)); };
    });
}

Tween Tween::AnchorPos(RectTransform* target, const Vector2& to, float duration) {
    if (!Checked(target, "AnchorPos")) return {};
    return Make(target, duration, [target, to]() -> Step {
        const Vector2 from = target->anchoredPosition;
        return [target, from, to](float e) { target->SetAnchoredPosition(tween_detail::LerpUnclamped(from, to, e)); };
    });
}

Tween Tween::Path(Transform* target, std::vector<Vector3> points, float duration, PathType type, int resolution,
                  bool local) {
    if (!Checked(target, "Path")) return {};
    if (points.empty()) {
        Log::Error("Path tween on '{}' has no points; not started", target->Path());
        return {};
    }
    return Make(target, duration, [target, points = std::move(points), type, resolution, local]() -> Step {
        std::vector<Vector3> all;
        all.reserve(points.size() + 1);
        // The path begins where the target stands when the tween starts. This also means that a
        // single given point yields a segment to travel.
        all.push_back(local ? target->localPosition() : target->position());
        all.insert(all.end(), points.begin(), points.end());
        // Shared because the step is kept in a copyable std::function: copies of it point at one
        // path instead of duplicating its length table.
        auto path = std::make_shared<const PolyPath>(std::move(all), type, resolution);
        return [target, path, local](float e) {
            const Vector3 p = path->At(e);
            local ? target->SetLocalPosition(p) : target->SetPosition(p);
        };
    });
}

// The setters look the tween up by id and do nothing once it has ended. Returning *this lets calls
// be chained either way.
Tween& Tween::SetEase(Ease ease) {
    if (Entry* e = FindLive(id_)) e->ease = ease;
    return *this;
}

// Takes effect at once, even mid-run: with 0.4 s elapsed, a delay of 1 puts the tween back to
// waiting 0.6 s. One already started keeps its start value.
Tween& Tween::SetDelay(float seconds) {
    if (Entry* e = FindLive(id_)) e->delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    if (Entry* e = FindLive(id_)) e->ignoreTimeScale = ignoreTimeScale;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (Entry* e = FindLive(id_)) e->onComplete = std::move(callback);
    return *this;
}

// Completing applies the end value and runs the callback, but with the target gone it only ends
// the tween, since the step would use a destroyed object. e must not be used after Finish, whose
// callback may have swept it.
void Tween::Kill(bool complete) {
    Entry* e = FindLive(id_);
    if (!e) return;
    if (complete && !e->TargetGone()) {
        Finish(*e);
    } else {
        e->ended = true;
    }
    Sweep();
}

bool Tween::IsActive() const {
    const Entry* e = FindLive(id_);
    return e && !e->TargetGone();
}

// A GameObject also matches tweens bound to its components, such as its transform, while a
// component matches only its own. Tweens without a target never match. The result counts the
// tweens matched at the start, including those that a callback ended before their turn.
int Tweens::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    const auto* go = dynamic_cast<const GameObject*>(target);
    auto belongs = [&](const Entry& e) {
        const Object* t = e.target.Get();
        if (t == target) return true;
        const auto* c = dynamic_cast<const Component*>(t);
        return go && c && c->gameObject() == go;
    };
    // Ids first: callbacks of completed tweens may start or kill others.
    std::vector<std::uint64_t> ids;
    for (const auto& e : S().entries)
        if (!e->ended && belongs(*e)) ids.push_back(e->id);
    // Goes through handles, so an id that an earlier callback already killed is simply not found.
    for (std::uint64_t id : ids) Tween(id).Kill(complete);
    return static_cast<int>(ids.size());
}

// Leaves out entries that are ended or have lost their target but still wait to be swept. Tweens
// waiting out a delay count.
int Tweens::Count() {
    return static_cast<int>(std::count_if(S().entries.begin(), S().entries.end(),
                                          [](const auto& e) { return !e->ended && !e->TargetGone(); }));
}

void Tweens::Tick() {
    TweenSystem& s = S();
    const std::uint64_t frame = Time::frameCount();
    // Tweens made during this pass (by callbacks) take their first step next frame. The list
    // may grow while walking it, so walk by index over the entries present at the start.
    const std::size_t count = s.entries.size();
    s.ticking = true;
    for (std::size_t i = 0; i < count; ++i) {
        // The reference stays valid though callbacks may grow the list: it is to the heap entry,
        // not to the vector's slot, and nothing is erased while ticking is set.
        Entry& e = *s.entries[i];
        if (e.ended || e.createdFrame == frame) continue;
        Advance(e);
    }
    // Has to be cleared first, or Sweep would return without erasing anything.
    s.ticking = false;
    Sweep();
}

// Ends everything without end values or callbacks.
void Tweens::KillAllForTests() {
    for (auto& e : S().entries) e->ended = true;
    Sweep();
}

}  // namespace engine
