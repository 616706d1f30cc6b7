/*
 * Keeps a body's settings in the component and reaches its motion in the physics world. The
 * settings setters only store a value and file a request through Changed(), so several changes in
 * a row cost one flush. Whatever reads or drives the live body goes through EnsureBody(), which
 * flushes pending requests first, so a call made right after a setter already meets the new
 * settings. Without a body the getters return zero, identity or the stored value, and the commands
 * do nothing.
 */
#include "engine/physics/rigidbody.h"

#include "engine/physics/physics_local.h"

namespace engine {

Rigidbody::~Rigidbody() {
    PhysicsSystem::Get().Forget(this);
}

void Rigidbody::OnAttach() {
    PhysicsSystem::Get().Request(this);
}

void Rigidbody::Changed() {
    PhysicsSystem::Get().Request(this);
}

void Rigidbody::SetMass(float kilograms) {
    settings_.mass = kilograms;
    Changed();
}
void Rigidbody::SetDrag(float perSecond) {
    settings_.drag = perSecond;
    Changed();
}
void Rigidbody::SetAngularDrag(float perSecond) {
    settings_.angularDrag = perSecond;
    Changed();
}
void Rigidbody::SetUseGravity(bool use) {
    settings_.useGravity = use;
    Changed();
}
void Rigidbody::SetIsKinematic(bool kinematic) {
    settings_.isKinematic = kinematic;
    Changed();
}
void Rigidbody::Apply(const Settings& settings) {
    settings_ = settings;
    Changed();
}

// The world holds the centre in world space, so the inverse pose brings it into the body's frame:
// an unrotated body at (5, 0, 0) with its centre at (5, 1, 0) gives (0, 1, 0). Without a body the
// last centre set is returned.
Vector3 Rigidbody::centerOfMass() const {
    const BodyId id = EnsureBody();
    if (id == kNoId) return centerOfMass_;
    PhysicsWorld& w = PhysicsSystem::Get().world();
    return w.BodyPose(id).Inverse().Apply(w.BodyCenterOfMass(id));
}
void Rigidbody::SetCenterOfMass(const Vector3& local) {
    automaticCenterOfMass_ = false;
    centerOfMass_ = local;
    Changed();
}
void Rigidbody::ResetCenterOfMass() {
    automaticCenterOfMass_ = true;
    Changed();
}

// worldId_ is read only after the flush, which may have just built the body. Fetch the id afresh
// in each call instead of holding one across a settings change.
BodyId Rigidbody::EnsureBody() const {
    PhysicsSystem::Get().FlushPending();
    return worldId_;
}

Vector3 Rigidbody::worldCenterOfMass() const {
    const BodyId id = EnsureBody();
    return id == kNoId ? Vector3(0) : PhysicsSystem::Get().world().BodyCenterOfMass(id);
}

Vector3 Rigidbody::velocity() const {
    const BodyId id = EnsureBody();
    return id == kNoId ? Vector3(0) : PhysicsSystem::Get().world().BodyVelocity(id);
}
void Rigidbody::SetVelocity(const Vector3& v) {
    if (const BodyId id = EnsureBody(); id != kNoId) PhysicsSystem::Get().world().SetBodyVelocity(id, v);
}
Vector3 Rigidbody::angularVelocity() const {
    const BodyId id = EnsureBody();
    return id == kNoId ? Vector3(0) : PhysicsSystem::Get().world().BodyAngularVelocity(id);
}
void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (const BodyId id = EnsureBody(); id != kNoId) PhysicsSystem::Get().world().SetBodyAngularVelocity(id, w);
}

Vector3 Rigidbody::position() const {
    const BodyId id = EnsureBody();
    return id == kNoId ? Vector3(0) : PhysicsSystem::Get().world().BodyPose(id).position;
}
Quaternion Rigidbody::rotation() const {
    const BodyId id = EnsureBody();
    return id == kNoId ? Quaternion(1, 0, 0, 0) : PhysicsSystem::Get().world().BodyPose(id).rotation;
}

// A force on a body not enabled in the world is dropped, not saved for later. SetVelocity has no
// such test.
void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    const BodyId id = EnsureBody();
    if (id != kNoId && enabledInWorld_) PhysicsSystem::Get().world().AddForce(id, force, mode);
}
void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    const BodyId id = EnsureBody();
    if (id != kNoId && enabledInWorld_) PhysicsSystem::Get().world().AddForceAtPosition(id, force, position, mode);
}
void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    const BodyId id = EnsureBody();
    if (id != kNoId && enabledInWorld_) PhysicsSystem::Get().world().AddTorque(id, torque, mode);
}

bool Rigidbody::IsSleeping() const {
    const BodyId id = EnsureBody();
    return id != kNoId && PhysicsSystem::Get().world().BodySleeping(id);
}
void Rigidbody::WakeUp() {
    if (const BodyId id = EnsureBody(); id != kNoId) PhysicsSystem::Get().world().WakeBody(id);
}

}  // namespace engine
