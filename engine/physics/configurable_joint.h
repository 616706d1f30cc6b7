// ConfigurableJoint: a ragdoll joint on an object with a Rigidbody, hanging it from another body
// (or from the world where it stands when the joint is made). The anchor stays together, the
// three angles are limited, and angular servo motors drive the body toward a target rotation:
// a ragdoll puppet sets the target of every joint each fixed step (Physics::AddFixedStepHook)
// and the bodies follow as strongly as maxTorque allows.
//
// Joint frame: x = axis, y = secondaryAxis (made perpendicular), z = x × y, at anchor, all in
// the object's local space. The angles say how the body's joint frame is turned from the connected
// body's: by x about the x axis, then y about y, then z about z (rotation = Rz · Ry · Rx),
// positive counter-clockwise looking down the axis. y is the middle axis, where the angles fold
// at ±90°, so give y the narrowest range (within ±85°).
//
// Usage (puppet side):
//   auto& joint = thigh->AddComponent<ConfigurableJoint>();
//   joint.SetConnectedBody(pelvisBody);
//   joint.SetAnchor({0, 0.45f, 0});
//   joint.SetAngularLimits({-90, -30, -60}, {30, 30, 60});   // degrees per joint axis
//   joint.SetMotor(true, 300.0f);                             // N·m per axis
//   ... each fixed step: joint.SetTargetLocalRotation(boneLocalRotation);
//
// A joint whose object has no Rigidbody, or whose connected body was set and is gone, is logged
// with the object's path and left out; the world steps on without it.
#pragma once

#include <cstdint>

#include "engine/physics/physics_world.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {

class Rigidbody;
class PhysicsSystem;

class ConfigurableJoint : public Component {
public:
    struct Settings {
        Vector3 anchor{0};                       ///< local space of the joint's object
        Vector3 axis{1, 0, 0};                   ///< local; joint x
        Vector3 secondaryAxis{0, 1, 0};          ///< local; joint y
        Vector3 lowAngularLimit{-45, -30, -45};  ///< degrees per joint axis
        Vector3 highAngularLimit{45, 30, 45};    ///< degrees; low > high frees an axis, low == high locks it
        bool motor = false;
        float maxTorque = 0;  ///< newton-metres per axis, ≥ 0
        float maxSpeed = 20;  ///< radians per second the motors turn at most, > 0
    };

    ConfigurableJoint() = default;
    ~ConfigurableJoint() override;

    /// The body this one hangs from; null anchors it to the world. With required, a body was
    /// named (by a template, say): if it is missing the joint is left out instead of anchored.
    Rigidbody* connectedBody() const { return connected_.Get(); }
    void SetConnectedBody(Rigidbody* body, bool required = false);

    const Settings& settings() const { return settings_; }
    void Apply(const Settings& settings);
    void SetAnchor(const Vector3& localAnchor);
    void SetAxes(const Vector3& axis, const Vector3& secondaryAxis);
    void SetAngularLimits(const Vector3& lowDegrees, const Vector3& highDegrees);
    /// Motors on or off, and their strength; maxSpeed in radians per second.
    void SetMotor(bool on, float maxTorque, float maxSpeed = 20);

    /// Where the motors drive the body: its rotation relative to the connected body's rotation
    /// (relative to the world when anchored), i.e. body.rotation = connected.rotation × target.
    /// By default the relative rotation the bodies had when the joint was made.
    void SetTargetLocalRotation(const Quaternion& target);
    const Quaternion& targetLocalRotation() const { return target_; }

    /// The joint's angles now in degrees (x, y, z per the joint frame); zero when not built.
    Vector3 CurrentAngles() const;
    /// Whether the joint acts in the world (false when its bodies are missing or resting).
    bool built() const { return worldId_ != kNoId; }

protected:
    void OnAttach() override;

private:
    friend class PhysicsSystem;
    void Rebuild();

    Settings settings_;
    Ref<Rigidbody> connected_;
    bool connectedSet_ = false;  // a body was given (so its loss is an error, not the world anchor)
    Quaternion target_{1, 0, 0, 0};
    bool targetSet_ = false;

    // Kept by PhysicsSystem.
    JointId worldId_ = kNoId;
    Rigidbody* body_ = nullptr;
    Rigidbody* connectedBuilt_ = nullptr;
    bool pending_ = false;
    bool reportedBad_ = false;
};

}  // namespace engine
