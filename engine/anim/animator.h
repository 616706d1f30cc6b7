// Animator: runs an animator controller on the bones below its object. Each animation stage
// (scaled time) it takes at most one transition, advances the current state's clip, sends the
// clip's events that were passed as SendMessage to the object's behaviours, and writes the
// sampled local pose, cross-faded from the pose it had when a transition with a blend began.
// Without a controller it answers hasController() false and ignores every call quietly.
// Template settings: { "type": "Animator", "controller": "Anim/Doll/DollController", "speed": 1 }.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"

namespace engine {

class Animator : public Behaviour {
public:
    Animator() = default;

    /// Use controller (null: none). The state machine starts over in the default state with
    /// every flag false and no trigger set.
    void SetController(std::shared_ptr<AnimatorController> controller);
    /// Load the controller at a resource path; false, an error line and no controller if none loads.
    bool SetController(std::string_view resourcePath);
    bool hasController() const { return controller_ != nullptr; }
    const std::shared_ptr<AnimatorController>& controller() const { return controller_; }

    /// Set a trigger; it stays set until a transition takes it or ResetTrigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    /// A flag's value; false for an unknown name or without a controller.
    bool GetBool(std::string_view name) const;
    /// Switch to a state at once, from its start, with no cross-fade.
    void Play(std::string_view state);
    /// The current state's name; "" without a controller.
    const std::string& GetCurrentState() const;
    /// Seconds of clip time played in the current state (before wrapping a looping clip).
    float stateTime() const { return time_; }
    bool IsInTransition() const { return fadeDuration_ > 0 && fadeElapsed_ < fadeDuration_; }

    /// Speed of every state (each state's own speed applies too); 0 holds the pose.
    float speed = 1;

    /// Advance by seconds of clip time before speeds (the frame passes its scaled frame time).
    void Step(float seconds);
    /// Forget bone bindings, so that bones are looked up again by path on the next step.
    void Rebind() { bindings_.clear(); }

    bool wantsUpdate() const override { return false; }

    /// The animators' pass of the animation stage.
    static void TickAll();

protected:
    void OnAttach() override;

private:
    struct Binding {
        Ref<Transform> bone;
        const ClipCurve* curve = nullptr;
        Vector3 restPosition{0};
        Quaternion restRotation{1, 0, 0, 0};
        Vector3 restScale{1};
    };
    /// A bone's local value when a cross-fade began (position or scale in v, rotation in q).
    struct Snapshot {
        Vector3 v{0};
        Quaternion q{1, 0, 0, 0};
    };

    const std::vector<Binding>& BindingsFor(const AnimationClip& clip);
    void Enter(int state, float blend);
    bool TryTransition();
    bool ConditionsHold(const AnimatorTransition& t) const;
    void FireEvents(const AnimationClip& clip, float from, float to);
    void Sample();
    bool Usable(const Binding& b) const;
    int Parameter(std::string_view name, ParameterType type) const;

    std::shared_ptr<AnimatorController> controller_;
    std::vector<bool> values_;  ///< per parameter: flag value or trigger set
    int state_ = -1;            ///< −1 until the first step enters the default state
    float time_ = 0;
    float previousTime_ = 0;
    bool fresh_ = true;              ///< no time has passed in this state (events at 0 are due)
    std::uint64_t stateSerial_ = 0;  ///< bumped on every state change
    float fadeDuration_ = 0;
    float fadeElapsed_ = 0;
    std::vector<Snapshot> fadeFrom_;  ///< parallel to the current clip's bindings
    std::unordered_map<const AnimationClip*, std::vector<Binding>> bindings_;
    mutable std::set<std::string, std::less<>> warned_;  ///< names already reported unknown
};

}  // namespace engine
