/*
 * Each attached animator leaves a handle in one shared registry, and TickAll walks it, calling
 * Step on those that are enabled and have a controller. Step keeps a fixed order: enter the
 * default state if none is entered, try a transition, advance the clocks, send events, write the
 * pose. Enter and SetController both bump stateSerial_. Event handlers may call back into the
 * animator, so code that runs after them compares that serial before it touches the clip, state or
 * bindings again.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/anim_local.h"
#include "engine/anim/anim_registry.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Clip time is summed frame by frame: an event or exit time within this of the clock is due.
constexpr float kClockSlack = 1e-5f;
// A step longer than this many loops of a looping clip sends each event at most this often.
constexpr int kMaxLoopsPerStep = 4;

// Built on first use, so an animator can attach however early that happens. A destroyed animator
// leaves a null handle here until TickAll erases it.
std::vector<Ref<Animator>>& Registry() {
    static std::vector<Ref<Animator>> animators;
    return animators;
}

// GetCurrentState returns a reference, so its answer without a controller needs an object that
// outlives the call.
const std::string kNoState;

}  // namespace

void Animator::OnAttach() {
    Registry().emplace_back(this);
    anim_detail::AddAnimationPass(anim_detail::AnimationPass::Animators, &Animator::TickAll);
}

void Animator::TickAll() {
    auto& list = Registry();
    // Nulls are erased before the loop, not in it, where that would shift the indexes still to
    // come. An index also survives the reallocation an OnAttach during the loop can cause; an
    // iterator would not.
    std::erase_if(list, [](const Ref<Animator>& a) { return !a; });
    const float dt = Time::deltaTime();
    // By index over the animators present now: an event handler may add some (they start next
    // frame) or destroy some (their handles read null).
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        Animator* a = list[i].Get();
        if (!a || !a->isActiveAndEnabled() || !a->controller_) continue;
        Scene::GuardHook("animation", a, [&] { a->Step(dt); });
    }
}

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    controller_ = std::move(controller);
    // Parameter indexes of the controller index values_ directly, so the two sizes must change
    // together.
    values_.assign(controller_ ? controller_->parameters.size() : 0, false);
    // Bindings are keyed by clip address and point into the clip's curves, which the old
    // controller may have been the last to keep alive.
    bindings_.clear();
    fadeFrom_.clear();
    fadeDuration_ = fadeElapsed_ = 0;
    // −1 leaves the entry to the next Step, which starts the default state without a fade and, as
    // fresh_ is set, sends its events at time 0.
    state_ = -1;
    time_ = previousTime_ = 0;
    fresh_ = true;
    ++stateSerial_;
}

bool Animator::SetController(std::string_view resourcePath) {
    RegisterAnimAssets();
    auto controller = Resources::Load<AnimatorController>(resourcePath);
    if (!controller) {
        Log::Error("animator on '{}': controller '{}' not found; it animates nothing", transform()->Path(),
                   resourcePath);
    }
    // Reached with null after a failed load too, so a previous controller is dropped, not kept.
    SetController(std::move(controller));
    return hasController();
}

// Gives an index into values_, or −1, on which callers do nothing. A name of the other type counts
// as missing: SetBool on a trigger changes nothing. warned_ limits the log to the first use of a
// bad name.
int Animator::Parameter(std::string_view name, ParameterType type) const {
    if (!controller_) return -1;
    const int p = controller_->FindParameter(name);
    if (p >= 0 && controller_->parameters[p].type == type) return p;
    if (warned_.insert(std::string(name)).second) {
        Log::Warning("animator on '{}': controller {} has no {} parameter '{}'; ignored", transform()->Path(),
                     controller_->name, type == ParameterType::Bool ? "bool" : "trigger", name);
    }
    return -1;
}

void Animator::SetTrigger(std::string_view name) {
    if (const int p = Parameter(name, ParameterType::Trigger); p >= 0) values_[p] = true;
}

void Animator::ResetTrigger(std::string_view name) {
    if (const int p = Parameter(name, ParameterType::Trigger); p >= 0) values_[p] = false;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (const int p = Parameter(name, ParameterType::Bool); p >= 0) values_[p] = value;
}

bool Animator::GetBool(std::string_view name) const {
    const int p = Parameter(name, ParameterType::Bool);
    return p >= 0 && values_[p];
}

void Animator::Play(std::string_view stateName) {
    if (!controller_) return;
    const int s = controller_->FindState(stateName);
    if (s < 0) {
        Log::Warning("animator on '{}': controller {} has no state '{}'; Play ignored", transform()->Path(),
                     controller_->name, stateName);
        return;
    }
    // Before the first Step this also replaces the default state, which is entered only while
    // state_ is negative.
    Enter(s, 0);
}

const std::string& Animator::GetCurrentState() const {
    if (!controller_) return kNoState;
    return controller_->states[state_ < 0 ? controller_->defaultState : state_].name;
}

// Finds each curve's bone once per clip and records its pose at that moment as the base for
// relative clips. The list is cached even if bones were missing, so the error is not repeated
// every step, and a bone added later is found only after Rebind. Map growth does not move the
// stored lists, so the reference holds until bindings_ is cleared.
const std::vector<Animator::Binding>& Animator::BindingsFor(const AnimationClip& clip) {
    if (const auto it = bindings_.find(&clip); it != bindings_.end()) return it->second;
    std::vector<Binding> list;
    for (const ClipCurve& curve : clip.curves) {
        Transform* bone = curve.path.empty() ? transform() : transform()->Find(curve.path);
        if (!bone) {
            Log::Error("animator on '{}': clip {} names bone '{}', which is not there; curve skipped",
                       transform()->Path(), clip.name, curve.path);
            continue;
        }
        list.push_back({bone, &curve, bone->localPosition(), bone->localRotation(), bone->localScale()});
    }
    return bindings_.emplace(&clip, std::move(list)).first->second;
}

void Animator::Enter(int state, float blend) {
    state_ = state;
    time_ = previousTime_ = 0;
    fresh_ = true;
    ++stateSerial_;
    fadeFrom_.clear();
    fadeDuration_ = fadeElapsed_ = 0;
    const AnimationClip* clip = controller_->states[state].clip.get();
    if (blend <= 0 || !clip) return;
    // Cross-fade from the pose the bones have now.
    fadeDuration_ = blend;
    for (const Binding& b : BindingsFor(*clip)) {
        Snapshot s;
        if (Transform* bone = b.bone.Get()) {
            switch (b.curve->property) {
                case ClipProperty::Position:
                    s.v = bone->localPosition();
                    break;
                case ClipProperty::Rotation:
                    s.q = bone->localRotation();
                    break;
                case ClipProperty::Scale:
                    s.v = bone->localScale();
                    break;
            }
        }
        // A bone that is gone still gets a default snapshot, because Sample reads fadeFrom_ by
        // binding index.
        fadeFrom_.push_back(s);
    }
}

// An empty list holds, which lets a transition with only an exit time pass.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    return std::all_of(t.conditions.begin(), t.conditions.end(),
                       [&](const AnimatorCondition& c) { return values_[c.parameter] == c.value; });
}

// The first transition that qualifies wins, so list order is priority. The clock has not advanced
// yet, so exit times are tested against the time the previous step reached. time_ is not wrapped:
// with a 2 s clip, exitTime 0.5 is due at 1 s and 1.5 at 3 s.
bool Animator::TryTransition() {
    const AnimatorState& current = controller_->states[state_];
    const float length = current.clip ? current.clip->length : 0;
    for (const AnimatorTransition& t : controller_->transitions) {
        if (t.from != AnimatorTransition::kAnyState && t.from != state_) continue;
        if (t.from == AnimatorTransition::kAnyState && t.to == state_ && !t.toSelf) continue;
        if (t.exitTime) {
            // A state without clip time has played to its end at once.
            const bool reached = length <= 0 || time_ + kClockSlack >= *t.exitTime * length;
            if (!reached) continue;
        }
        if (!ConditionsHold(t)) continue;
        // Only triggers this transition tested are used up; others stay set for a later step.
        for (const AnimatorCondition& c : t.conditions)
            if (controller_->parameters[c.parameter].type == ParameterType::Trigger) values_[c.parameter] = false;
        Enter(t.to, t.blend);
        return true;
    }
    return false;
}

// Sends events the clock passed, placing each at its time plus whole loops. With a looping 1 s
// clip and a step from 0.9 to 1.1, loops 0 and 1 are searched: an event at 1.0 is due in loop 0
// and one at 0 in loop 1. The slack is added at both ends, so an event taken slightly early is not
// sent again next step.
void Animator::FireEvents(const AnimationClip& clip, float from, float to) {
    if (clip.events.empty()) return;
    // Due: events in (from, to], or in [0, to] on entering the state.
    const float after = fresh_ ? -kClockSlack : from + kClockSlack;
    const float upTo = to + kClockSlack;
    int firstLoop = 0, lastLoop = 0;
    if (clip.loop && clip.length > 0) {
        // A clip of next to no length puts a time past more loops than an int counts: bounded
        // before the conversion.
        const auto loopAt = [&](float time) {
            return static_cast<int>(std::clamp(std::floor(static_cast<double>(time) / clip.length), 0.0, 1e9));
        };
        firstLoop = loopAt(after);
        lastLoop = std::min(loopAt(upTo), firstLoop + kMaxLoopsPerStep);
    }
    const std::uint64_t serial = stateSerial_;
    // Tested before stateSerial_ after each message, since that member can be read only while the
    // animator exists.
    const Ref<Animator> self(this);
    for (int loop = firstLoop; loop <= lastLoop; ++loop) {
        for (const ClipEvent& e : clip.events) {
            if (!clip.loop && e.time > clip.length + kClockSlack) continue;  // past a one-shot's end
            const float at = e.time + static_cast<float>(loop) * clip.length;
            if (at <= after || at > upTo) continue;
            const int received = gameObject()->SendMessage(e.function, e.argument);
            // A handler may destroy this animator or switch its state: the rest is stale then.
            if (!self || stateSerial_ != serial) return;
            // The prefix keeps event names apart from parameter names in the shared set.
            if (received == 0 && warned_.insert("event " + e.function).second) {
                Log::Warning("animator on '{}': event '{}' of clip {} has no receiver on the object",
                             transform()->Path(), e.function, clip.name);
            }
        }
    }
}

bool Animator::Usable(const Binding& b) const {
    // A bone moved out from under the animator (a part that broke away) is left to physics.
    const Transform* bone = b.bone.Get();
    return bone && bone->IsChildOf(transform());
}

void Animator::Sample() {
    const AnimationClip* clip = controller_->states[state_].clip.get();
    if (!clip) return;
    float t = time_;
    if (clip->loop && clip->length > 0) {
        t = std::fmod(time_, clip->length);
        if (t < 0) t += clip->length;
    } else {
        // A one-shot's clock runs on past the end, and clamping holds its last pose.
        t = std::clamp(time_, 0.0f, clip->length);
    }
    const std::vector<Binding>& bindings = BindingsFor(*clip);
    const bool fading = !fadeFrom_.empty() && fadeElapsed_ < fadeDuration_;
    // Weight of the new clip: 0.05 s into a 0.2 s fade gives 0.25, so a position going from 2 to 6
    // is written as 3.
    const float w = fading ? fadeElapsed_ / fadeDuration_ : 1.0f;
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        const Binding& b = bindings[i];
        // Skipping still advances i, which keeps fadeFrom_[i] matched to its binding.
        if (!Usable(b)) continue;
        Transform* bone = b.bone.Get();
        const Vector3 v = b.curve->Sample(t);
        switch (b.curve->property) {
            case ClipProperty::Position: {
                Vector3 p = clip->relative ? b.restPosition + v : v;
                if (fading) p = fadeFrom_[i].v + (p - fadeFrom_[i].v) * w;
                bone->SetLocalPosition(p);
                break;
            }
            case ClipProperty::Rotation: {
                // With the rest rotation on the left, the offset turns about the bone's own rested
                // axes.
                Quaternion q = clip->relative ? b.restRotation * math::Euler(v) : math::Euler(v);
                if (fading) q = glm::slerp(fadeFrom_[i].q, q, w);
                bone->SetLocalRotation(glm::normalize(q));
                break;
            }
            case ClipProperty::Scale: {
                Vector3 s = clip->relative ? b.restScale * v : v;
                if (fading) s = fadeFrom_[i].v + (s - fadeFrom_[i].v) * w;
                bone->SetLocalScale(s);
                break;
            }
        }
    }
}

void Animator::Step(float seconds) {
    if (!controller_) return;
    if (state_ < 0) Enter(controller_->defaultState, 0);
    TryTransition();
    const AnimatorState& state = controller_->states[state_];
    // Negative speeds stop the clock instead of reversing it; FireEvents relies on time not going
    // backwards.
    const float advance = std::max(0.0f, seconds * speed * state.speed);
    previousTime_ = time_;
    time_ += advance;
    // Fades run on scaled time: with speed 1, a 0.2 s blend into a state of speed 2 takes 0.1 s.
    if (fadeDuration_ > 0) fadeElapsed_ += advance;
    if (state.clip) {
        const std::uint64_t serial = stateSerial_;
        const Ref<Animator> self(this);
        // Sent before Sample, so handlers run before this step's pose is written.
        FireEvents(*state.clip, previousTime_, time_);
        if (!self || stateSerial_ != serial) return;  // a handler switched state; its pose comes next step
        Sample();
    }
    // Skipped by the early return above, so a state entered by a handler stays fresh and its
    // events at 0 go out next step.
    fresh_ = false;
}

}  // namespace engine
