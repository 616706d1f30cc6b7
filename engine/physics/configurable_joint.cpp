/*
 * Stores a joint's settings and passes them to PhysicsSystem in one of two ways. A change of
 * connected body, anchor or axes goes through Rebuild, which requests a new placement. Limits,
 * motor and target are sent straight to the joint if it is already built, and are otherwise only
 * stored.
 */
#include "engine/physics/configurable_joint.h"

#include "engine/physics/physics_local.h"

namespace engine {
namespace {

Vector3 Radians(const Vector3& degrees) {
    return degrees * math::kDeg2Rad;
}

}  // namespace

ConfigurableJoint::~ConfigurableJoint() {
    PhysicsSystem::Get().Forget(this);
}

void ConfigurableJoint::OnAttach() {
    PhysicsSystem::Get().Request(this);
}

void ConfigurableJoint::Rebuild() {
    reportedBad_ = false;
    PhysicsSystem::Get().Request(this);
}

void ConfigurableJoint::SetConnectedBody(Rigidbody* body, bool required) {
    connected_ = body;
    // With required, the flag is set even for a null body, so a named body that is missing is not
    // mistaken for a wish to hang from the world.
    connectedSet_ = body != nullptr || required;
    Rebuild();
}

void ConfigurableJoint::Apply(const Settings& settings) {
    settings_ = settings;
    Rebuild();
}

void ConfigurableJoint::SetAnchor(const Vector3& localAnchor) {
    settings_.anchor = localAnchor;
    Rebuild();
}

void ConfigurableJoint::SetAxes(const Vector3& axis, const Vector3& secondaryAxis) {
    settings_.axis = axis;
    settings_.secondaryAxis = secondaryAxis;
    Rebuild();
}

void ConfigurableJoint::SetAngularLimits(const Vector3& lowDegrees, const Vector3& highDegrees) {
    settings_.lowAngularLimit = lowDegrees;
    settings_.highAngularLimit = highDegrees;
    if (worldId_ != kNoId) {
        // Settings stay in degrees, while the world is given radians; CurrentAngles converts the
        // other way.
        PhysicsSystem::Get().world().SetJointLimits(worldId_, Radians(lowDegrees), Radians(highDegrees));
    }
}

void ConfigurableJoint::SetMotor(bool on, float maxTorque, float maxSpeed) {
    settings_.motor = on;
    settings_.maxTorque = maxTorque;
    settings_.maxSpeed = maxSpeed;
    if (worldId_ != kNoId) PhysicsSystem::Get().world().SetJointMotor(worldId_, on, maxTorque, maxSpeed);
}

void ConfigurableJoint::SetTargetLocalRotation(const Quaternion& target) {
    target_ = glm::normalize(target);
    // Tells a chosen target apart from the default, since target_ alone holds a valid rotation
    // from the start.
    targetSet_ = true;
    if (worldId_ != kNoId) PhysicsSystem::Get().world().SetJointTarget(worldId_, target_);
}

Vector3 ConfigurableJoint::CurrentAngles() const {
    // Pending requests are carried out first, so a joint asked for just before this call can have
    // its worldId_ by the test below.
    PhysicsSystem::Get().FlushPending();
    if (worldId_ == kNoId) return Vector3(0);
    return PhysicsSystem::Get().world().JointAngles(worldId_) * math::kRad2Deg;
}

}  // namespace engine
