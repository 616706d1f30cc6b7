// PuppetMaster: the active ragdoll. Its muscles pair a ragdoll body (a `joint` object with a
// Rigidbody, a collider and, except for the root body, a ConfigurableJoint to its parent body)
// with the animated bone it follows. Before every physics step each body is pinned toward its
// bone's animated position (a spring-damper that also carries the body's weight) and its joint's
// motors turn it toward the bone's animated rotation relative to its parent. After the animators
// have posed the bones, the bones take the bodies' poses, so whatever hangs under the bones (the
// doll's skin) moves with the physics; before the next animation the bones get their animated
// pose back, so the animation never feeds on the physics. A push on a body staggers the doll and
// the pins and muscles bring it back.
//
// Muscles marked as supports are the bodies the figure stands on (its feet). While the puppet has
// any, the pins hold up only the bodies still joined to a support through muscles that are
// connected: a body cut off from every support keeps only its place across the floor from its
// pin, falls under its own weight (its motors still shape it) and comes to rest on whatever is
// below. DisconnectMuscle takes a body out of the figure for good, with the joints that hung
// other bodies from it.
//
// Template settings (paths from the template root, resolved when instantiated):
//   { "type": "PuppetMaster",
//     "muscles": [ { "joint": "puppet/Pelvis", "target": "doll/Hips/Pelvis" },
//                  { "joint": "puppet/Head", "target": "doll/Hips/Spine/Head", "pinWeight": 0.5 },
//                  { "joint": "puppet/FootL", "target": "doll/Hips/LegL/FootL", "support": true }, ... ],
//     "pinWeight": 1, "pinPow": 4, "pinSpring": 40, "pinDamper": 10,
//     "muscleWeight": 1, "muscleSpring": 20, "muscleDamper": 12 }
// A body's offset from its bone is taken when the muscle is added (the template's rest pose).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {

class Rigidbody;
class ConfigurableJoint;

/// One ragdoll body and the bone it follows. Copies stay valid handles (null once destroyed).
struct Muscle {
    Ref<GameObject> joint;                     ///< the ragdoll body's object
    Ref<Rigidbody> rigidbody;                  ///< on joint; pushes go here
    Ref<ConfigurableJoint> configurableJoint;  ///< on joint; null for the root body
    Ref<Transform> target;                     ///< the animated bone
    int parent = -1;                           ///< muscle index of the body joint hangs from; −1 if none
    float pinWeight = 1;                       ///< this muscle's share of the puppet's pin weight, 0..1
    float muscleWeight = 1;                    ///< this muscle's share of the puppet's muscle weight, 0..1
    bool support = false;                      ///< the figure stands on this body (a foot)

    const std::string& name() const;  ///< the joint object's name ("" once gone)
};

class PuppetMaster : public Behaviour {
public:
    enum class State {
        Alive,  ///< pinned and driven toward the animation
        Dead,   ///< limp: no pins, no motors; the bones still follow the bodies
    };

    /// How strongly the puppet follows its animation.
    struct Settings {
        float pinWeight = 1;      ///< 0..1: share of the pin spring pulling bodies to their bones
        float pinPow = 4;         ///< ≥ 1: pins act with pinWeight^pinPow, so partial weights pin softly
        float pinSpring = 40;     ///< 1/s²: pull per metre of distance (mass-independent)
        float pinDamper = 10;     ///< 1/s: resistance to moving differently from the bone
        float muscleWeight = 1;   ///< 0..1: share of muscleSpring the joint motors get
        float muscleSpring = 20;  ///< N·m: the motors' torque per axis at full weight
        float muscleDamper = 12;  ///< rad/s: the fastest the motors turn a body back (lower is softer)
    };

    Settings settings;

    /// Add a muscle from a ragdoll body's object and the bone it follows, taking the body's
    /// offset from the bone as it is now, with its shares of the pin and muscle weights. False
    /// (logged with the object's path) when the body has no Rigidbody or either side is missing.
    bool AddMuscle(GameObject* joint, Transform* target, float pinWeight = 1, float muscleWeight = 1,
                   bool support = false);
    const std::vector<Muscle>& muscles() const { return muscles_; }
    /// The muscle whose joint object has this name (the last one if several do), or null.
    const Muscle* FindMuscle(std::string_view jointName) const;
    /// The index of the muscle whose body is on this object, or −1.
    int MuscleIndex(const GameObject* joint) const;

    /// Take a muscle's body out of the figure for good: it holds nothing up from now on, and once
    /// the next physics step has run (a push it was just given still lands) its object is switched
    /// off, so the body and every joint on it leave the simulation and the bone no longer follows
    /// it. Nothing for an unknown index or a muscle already out.
    void DisconnectMuscle(int index);
    /// Whether the pins hold this muscle's body up: it is connected and, when the puppet has
    /// supports, joined to one of them through connected muscles.
    bool Held(int index) const;
    State state() const { return state_; }
    void SetState(State state) { state_ = state; }
    void SetPinWeight(float weight) { settings.pinWeight = math::Clamp01(weight); }
    void SetMuscleWeight(float weight) { settings.muscleWeight = math::Clamp01(weight); }

    /// Largest distance, in metres, of a body from where its bone's animated pose puts it.
    float MaxPoseError() const;
    /// That distance for one muscle (0 for an unknown index or a body that is gone).
    float PoseError(int muscle) const;

    bool wantsUpdate() const override { return false; }
    std::string TypeName() const override { return "PuppetMaster"; }

    // The puppet's passes: before each physics step, before the animators, after them.
    static void FixedStepAll();
    static void RestoreAll();
    static void MapAll();

protected:
    void OnAttach() override;

private:
    /// What the puppet keeps per muscle besides what the game sees.
    struct Drive {
        Vector3 offsetPosition{0};  ///< body position in the bone's frame (unscaled)
        Quaternion offsetRotation{1, 0, 0, 0};
        Vector3 targetPosition{0};  ///< the body's pose from the animated bone
        Quaternion targetRotation{1, 0, 0, 0};
        Vector3 targetVelocity{0};
        bool hasTarget = false;
        Vector3 animatedPosition{0};  ///< the bone's local pose as the animation left it
        Quaternion animatedRotation{1, 0, 0, 0};
        float appliedTorque = -1;  ///< motor settings last given to the joint
        float appliedSpeed = -1;
        bool appliedMotor = false;
        int depth = 0;                     ///< the bone's depth in the hierarchy (parents map first)
        bool leaving = false;              ///< let go of by DisconnectMuscle
        std::uint64_t leaveAfterStep = 0;  ///< the physics step count when it was let go
    };

    void Link();
    void FixedStep();
    void Restore();
    void Map();
    bool Driven(std::size_t i) const;
    /// Driven and not let go of.
    bool Connected(std::size_t i) const;
    /// Switch off the bodies let go of once a step has run since.
    void LetGo();
    /// Which connected bodies the supports hold up (every connected one without supports).
    void FindHeld();

    std::vector<Muscle> muscles_;
    std::vector<Drive> drive_;
    std::vector<std::size_t> mapOrder_;  ///< muscles by bone depth
    std::vector<char> held_;             ///< per muscle, from FindHeld
    bool hasSupports_ = false;           ///< some muscle is a support
    bool linked_ = false;
    State state_ = State::Alive;
};

}  // namespace engine
