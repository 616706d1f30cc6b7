// Joints: a btGeneric6DofSpring2Constraint per joint, linear axes locked, angular limits and servo
// motors per axis. A joint is in Bullet only while both of its bodies are; its frames follow a
// body's centre of mass when that moves.
#include <algorithm>

#include "engine/physics/physics_world_local.h"

namespace engine {
using namespace physics_world_local;
namespace {

// Bullet's 6-dof angles turn the other way round from ours (ours: positive is counter-clockwise
// looking down the axis, rotation = Rz · Ry · Rx). Limits cross over with the sign.
void SetBulletLimits(btGeneric6DofSpring2Constraint& c, const Vector3& lower, const Vector3& upper) {
    c.setAngularLowerLimit(ToBt(-upper));
    c.setAngularUpperLimit(ToBt(-lower));
}

}  // namespace

bool PhysicsWorld::Impl::JointBodiesReady(const JointRec& j) const {
    if (!Body(j.desc.body).inWorld) return false;
    return j.desc.connected == kNoId || Body(j.desc.connected).inWorld;
}

void PhysicsWorld::Impl::UpdateJointInWorld(JointId id) {
    JointRec& j = joints[id];
    if (!j.live) return;
    const bool want = JointBodiesReady(j);
    if (want && !j.inWorld) {
        world->addConstraint(j.constraint.get(), true);
        j.inWorld = true;
    } else if (!want && j.inWorld) {
        world->removeConstraint(j.constraint.get());
        j.inWorld = false;
    }
}

btTransform PhysicsWorld::Impl::FrameInB(const JointRec& j) const {
    return ToBt(Pose{-Body(j.desc.body).com, {1, 0, 0, 0}} * j.desc.frame);
}

btTransform PhysicsWorld::Impl::FrameInA(const JointRec& j) const {
    if (j.desc.connected == kNoId) return ToBt(j.frameA);
    return ToBt(Pose{-Body(j.desc.connected).com, {1, 0, 0, 0}} * j.frameA);
}

void PhysicsWorld::Impl::RefreshJointFrames(JointId id) {
    JointRec& j = joints[id];
    if (j.live) j.constraint->setFrames(FrameInA(j), FrameInB(j));
}

void PhysicsWorld::Impl::ApplyJointMotor(JointRec& j) {
    btGeneric6DofSpring2Constraint& c = *j.constraint;
    for (int i = 0; i < 3; ++i) {
        c.enableMotor(3 + i, j.desc.motor);
        c.setServo(3 + i, true);
        // The servo turns at this speed toward its target, so it must not be zero.
        c.setTargetVelocity(3 + i, std::max(j.desc.maxSpeed, 1e-3f));
        c.setMaxMotorForce(3 + i, std::max(0.0f, j.desc.maxTorque));
    }
    ApplyJointTarget(j);
}

void PhysicsWorld::Impl::ApplyJointTarget(JointRec& j) {
    // Angles the constraint measures: frameA⁻¹ · (connected⁻¹ · body) · frameB.
    const Quaternion frameA = j.frameA.rotation;
    const Quaternion frameB = j.desc.frame.rotation;
    const Quaternion relative = glm::conjugate(frameA) * j.target * frameB;
    btVector3 angles;
    btGeneric6DofSpring2Constraint::matrixToEulerXYZ(btMatrix3x3(ToBt(relative)), angles);
    for (int i = 0; i < 3; ++i) {
        // A target beyond a limit makes Bullet's servo hold the joint still against the limit
        // instead of resting on it: aim at the limit instead.
        const float lo = -j.desc.angularUpper[i], hi = -j.desc.angularLower[i];  // Bullet's sign
        const float angle = lo <= hi ? std::clamp(static_cast<float>(angles[i]), lo, hi) : angles[i];
        j.constraint->setServoTarget(3 + i, angle);
    }
}

// ------------------------------------------------------------------------------------------------

JointId PhysicsWorld::CreateJoint(const JointDesc& desc) {
    Impl& w = *impl_;
    const auto bodyLive = [&w](BodyId b) { return b < w.bodies.size() && w.bodies[b].live; };
    if (!bodyLive(desc.body) || (desc.connected != kNoId && !bodyLive(desc.connected)) || desc.body == desc.connected)
        return kNoId;
    w.FlushBodies();
    const JointId id = Impl::Allocate(w.joints, w.freeJoints);
    Impl::JointRec& j = w.joints[id];
    j = Impl::JointRec{};
    j.live = true;
    j.desc = desc;
    Impl::BodyRec& body = w.Body(desc.body);
    // The connected frame is where the body's joint frame is now, seen from the connected body.
    const Pose jointWorld = w.BodyObjectPose(body) * desc.frame;
    if (desc.connected == kNoId) {
        j.frameA = jointWorld;
        j.target = w.BodyObjectPose(body).rotation;
        j.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*body.body, w.FrameInB(j));
        // The single-body form anchors frame A to the world where frame B is now.
        j.constraint->setFrames(w.FrameInA(j), w.FrameInB(j));
    } else {
        Impl::BodyRec& connected = w.Body(desc.connected);
        const Pose connectedPose = w.BodyObjectPose(connected);
        j.frameA = connectedPose.Inverse() * jointWorld;
        j.target = glm::conjugate(connectedPose.rotation) * w.BodyObjectPose(body).rotation;
        j.constraint =
            std::make_unique<btGeneric6DofSpring2Constraint>(*connected.body, *body.body, w.FrameInA(j), w.FrameInB(j));
        connected.joints.push_back(id);
    }
    btGeneric6DofSpring2Constraint& c = *j.constraint;
    c.setLinearLowerLimit(btVector3(0, 0, 0));
    c.setLinearUpperLimit(btVector3(0, 0, 0));
    SetBulletLimits(c, desc.angularLower, desc.angularUpper);
    w.ApplyJointMotor(j);
    body.joints.push_back(id);
    w.ApplyBodySettings(body);
    if (desc.connected != kNoId) w.ApplyBodySettings(w.Body(desc.connected));
    w.UpdateJointInWorld(id);
    return id;
}

void PhysicsWorld::DestroyJoint(JointId id) {
    Impl& w = *impl_;
    Impl::JointRec& j = w.Joint(id);
    if (j.inWorld) w.world->removeConstraint(j.constraint.get());
    for (BodyId b : {j.desc.body, j.desc.connected}) {
        if (b == kNoId || b >= w.bodies.size() || !w.bodies[b].live) continue;
        std::erase(w.bodies[b].joints, id);
        w.ApplyBodySettings(w.bodies[b]);
    }
    j = Impl::JointRec{};
    w.freeJoints.push_back(id);
}

void PhysicsWorld::SetJointLimits(JointId id, const Vector3& lower, const Vector3& upper) {
    Impl::JointRec& j = impl_->Joint(id);
    j.desc.angularLower = lower;
    j.desc.angularUpper = upper;
    SetBulletLimits(*j.constraint, lower, upper);
    impl_->ApplyJointTarget(j);
}

void PhysicsWorld::SetJointMotor(JointId id, bool on, float maxTorque, float maxSpeed) {
    Impl::JointRec& j = impl_->Joint(id);
    j.desc.motor = on;
    j.desc.maxTorque = maxTorque;
    j.desc.maxSpeed = maxSpeed;
    impl_->ApplyJointMotor(j);
}

void PhysicsWorld::SetJointTarget(JointId id, const Quaternion& targetLocalRotation) {
    Impl::JointRec& j = impl_->Joint(id);
    j.target = glm::normalize(targetLocalRotation);
    impl_->ApplyJointTarget(j);
}

Vector3 PhysicsWorld::JointAngles(JointId id) const {
    Impl::JointRec& j = impl_->Joint(id);
    j.constraint->calculateTransforms();
    return -Vector3(j.constraint->getAngle(0), j.constraint->getAngle(1), j.constraint->getAngle(2));
}

}  // namespace engine
