// Bodies: a btRigidBody per body over a compound of its solid colliders, with the mass, centre of
// mass and inertia that follow from them, rebuilt at the next flush after a collider joins, leaves
// or moves. Also forces, velocities and poses, and taking a body (with its joints) in and out.
#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world_local.h"

namespace engine {
using namespace physics_world_local;
namespace {

// Turns body descriptions and their colliders into simulated Bullet bodies. RebuildBody is the
// centre: it weighs colliders by volume to place the centre of mass, builds the shape, and leaves
// the object's pose unchanged. Bullet's transform sits at the centre of mass while callers speak
// in object poses, so poses are converted through the com stored at the last rebuild. Collider
// changes queue a body through MarkBodyDirty and FlushBodies rebuilds it, while description
// changes that affect mass rebuild at once. Joints enter and leave the simulation along with their
// bodies.
float Volume(const ShapeSpec& s) {
    constexpr float kPi = 3.14159265f;
    switch (s.kind) {
        case ShapeKind::Sphere:
            return 4.0f / 3.0f * kPi * s.radius * s.radius * s.radius;
        case ShapeKind::Box:
            return 8.0f * s.halfExtents.x * s.halfExtents.y * s.halfExtents.z;
        case ShapeKind::Capsule:
            return kPi * s.radius * s.radius * (2.0f * s.HalfSegment() + 4.0f / 3.0f * s.radius);
    }
    return 0;
}

}  // namespace

// Gives the Bullet body for a change of motion and wakes it, since a sleeping body would not act
// on a new force or velocity. Kinematic bodies yield null, which makes the callers' request a
// silent no-op.
btRigidBody* PhysicsWorld::Impl::Dynamic(BodyId id) {
    BodyRec& b = Body(id);
    if (b.desc.isKinematic) return nullptr;
    b.body->activate(true);
    return b.body.get();
}

void PhysicsWorld::Impl::ApplyBodySettings(BodyRec& b) {
    btRigidBody& rb = *b.body;
    const BodyDesc& d = b.desc;
    int flags = rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (d.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb.setCollisionFlags(flags);
    // Bullet scales velocity by (1 - damping)^dt, so 1 - exp(-drag) gives a decay of exp(-drag *
    // dt) whatever the step length. Drag 0.5 becomes damping 0.393, and negative drag counts as
    // zero.
    const float linear = std::clamp(1.0f - std::exp(-std::max(0.0f, d.drag)), 0.0f, 1.0f);
    const float angular = std::clamp(1.0f - std::exp(-std::max(0.0f, d.angularDrag)), 0.0f, 1.0f);
    rb.setDamping(linear, angular);
    if (d.useGravity) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(world->getGravity());
    } else {
        // Without this flag Bullet would put the world's gravity back whenever the body is added
        // to the world.
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
    // Kinematic bodies and bodies driven by joint motors never sleep: nothing would wake them.
    if (d.isKinematic || !b.joints.empty()) {
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else if (rb.getActivationState() == DISABLE_DEACTIVATION) {
        // Leaving DISABLE_DEACTIVATION takes the force call, because Bullet's plain
        // setActivationState refuses to change that state. This lets a body sleep again once its
        // last joint is gone.
        rb.forceActivationState(ACTIVE_TAG);
    }
}

void PhysicsWorld::Impl::RebuildBody(BodyId id, const Pose* initialPose) {
    BodyRec& b = Body(id);
    b.shapeDirty = false;
    // Read before b.com changes below, since the object pose is derived from the old centre of
    // mass. A new body has no Bullet transform to read yet, so CreateBody passes its pose in.
    const Pose objectPose = initialPose ? *initialPose : BodyObjectPose(b);
    Vector3 com = b.desc.centerOfMass;
    if (b.desc.automaticCenterOfMass) {
        float total = 0;
        Vector3 sum(0);
        for (ColliderId c : b.colliders) {
            // Volume stands in for mass at uniform density: volumes 1 and 3 at x = 0 and x = 4 put
            // the centre at 12 / 4 = 3. Overlapping colliders count their shared space twice.
            const float v = Volume(Col(c).desc.shape);
            total += v;
            sum += v * Col(c).desc.pose.position;
        }
        com = total > 0 ? sum / total : Vector3(0);
    }
    const bool wasInWorld = b.inWorld;
    // Bullet caches contacts and broadphase data for the old shape, so the body leaves the world
    // before the swap and is filed afresh at the end.
    if (wasInWorld) RemoveBodyFromWorld(b);
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.colliders.size()));
    b.childOf.clear();
    for (ColliderId c : b.colliders) {
        ColliderRec& rec = Col(c);
        // Children are stored relative to the centre of mass, where Bullet has a body's origin.
        // With the centre at x = 3, a collider at x = 4 gets local x = 1.
        rec.local = Pose{-com, {1, 0, 0, 0}} * rec.desc.pose;
        rec.child = compound->getNumChildShapes();
        compound->addChildShape(ToBt(rec.local), rec.shape.get());
        b.childOf.push_back(c);
    }
    // A body of one centred collider (a ragdoll limb) is that shape itself: no compound to
    // walk in every contact.
    const bool single = b.colliders.size() == 1 && glm::length(Col(b.colliders[0]).local.position) < 1e-6f &&
                        Col(b.colliders[0]).local.rotation == Quaternion(1, 0, 0, 0);
    btCollisionShape* shape = single ? Col(b.colliders[0]).shape.get() : compound.get();
    btVector3 inertia(0, 0, 0);
    // Zero mass is how Bullet marks a body that forces cannot move; desc.mass keeps its value for
    // when the body turns dynamic again.
    const float mass = b.desc.isKinematic ? 0.0f : b.desc.mass;
    if (mass > 0) {
        if (single) {
            Col(b.colliders[0]).shape->calculateLocalInertia(mass, inertia);
        } else if (!b.colliders.empty()) {
            // Bullet approximates a compound's inertia by that of its bounding box, so the spread
            // of the children counts but not their exact shapes.
            compound->calculateLocalInertia(mass, inertia);
        } else {
            // A solid ball has 2/5 * m * r², and with r = 0.1 that is 0.004 * m. Zero inertia
            // would make Bullet treat the rotation as locked.
            inertia = btVector3(1, 1, 1) * (0.004f * mass);  // a 10 cm ball's
        }
    }
    const Vector3 oldCom = b.com;
    b.com = com;
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserIndex(kBody);
        b.body->setUserIndex2(static_cast<int>(id));
    } else {
        b.body->setCollisionShape(shape);
        b.body->setMassProps(mass, inertia);
        b.body->updateInertiaTensor();
    }
    // Keep the object where it is, whatever the centre of mass did inside it.
    const btTransform t = ToBt(objectPose * Pose{com, {1, 0, 0, 0}});
    b.body->setWorldTransform(t);
    // The interpolation transform moves along, otherwise Bullet would read the shift of the centre
    // as motion and derive a velocity from it for a kinematic body.
    b.body->setInterpolationWorldTransform(t);
    // The previous compound is freed here, which is why the body had to be given its new shape
    // first.
    b.compound = std::move(compound);
    ApplyBodySettings(b);
    if (oldCom != com)
        for (JointId j : b.joints) RefreshJointFrames(j);
    if (wasInWorld || b.enabled) AddBodyToWorld(id);
}

void PhysicsWorld::Impl::AddBodyToWorld(BodyId id) {
    BodyRec& b = Body(id);
    if (b.inWorld || !b.enabled) return;
    FileBody(b);
    // Set before the joints are visited: UpdateJointInWorld reads this flag on both bodies to
    // decide whether a constraint may go in.
    b.inWorld = true;
    for (JointId j : b.joints) UpdateJointInWorld(j);
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(BodyRec& b) {
    if (!b.inWorld) return;
    // Cleared first so that the joints see an unready body and take their constraints out while
    // the Bullet body is still in the world.
    b.inWorld = false;
    for (JointId j : b.joints) UpdateJointInWorld(j);
    world->removeRigidBody(b.body.get());
}

void PhysicsWorld::Impl::FlushBodies() {
    // An id may be stale or listed twice by now, as RebuildBody can also run directly. The live
    // and shapeDirty tests skip such entries, and a rebuild clears the flag, so a repeat costs
    // nothing.
    for (BodyId id : dirtyBodies)
        if (id < bodies.size() && bodies[id].live && bodies[id].shapeDirty) RebuildBody(id);
    dirtyBodies.clear();
}

void PhysicsWorld::Impl::MarkBodyDirty(BodyId id) {
    BodyRec& b = Body(id);
    if (b.shapeDirty) return;
    b.shapeDirty = true;
    dirtyBodies.push_back(id);
}

// ------------------------------------------------------------------------------------------------

BodyId PhysicsWorld::CreateBody(const BodyDesc& desc, const Pose& objectPose, std::uint64_t user) {
    Impl& w = *impl_;
    const BodyId id = Impl::Allocate(w.bodies, w.freeBodies);
    Impl::BodyRec& b = w.bodies[id];
    b = Impl::BodyRec{};
    b.live = true;
    b.desc = desc;
    b.user = user;
    w.RebuildBody(id, &objectPose);
    return id;
}

void PhysicsWorld::SetBodyDesc(BodyId id, const BodyDesc& desc) {
    Impl& w = *impl_;
    Impl::BodyRec& b = w.Body(id);
    // Both comparisons need the old description, so they come before it is overwritten.
    const bool refile = desc.layer != b.desc.layer;
    const bool reshape = desc.mass != b.desc.mass || desc.isKinematic != b.desc.isKinematic ||
                         desc.automaticCenterOfMass != b.desc.automaticCenterOfMass ||
                         desc.centerOfMass != b.desc.centerOfMass;
    b.desc = desc;
    if (reshape) {
        // A rebuild takes the body out and files it again, which covers a layer change as well.
        // Otherwise a new layer needs its own refiling, because Bullet fixes the filter bits when
        // a body is added.
        w.RebuildBody(id);
    } else if (refile && b.inWorld) {
        w.RemoveBodyFromWorld(b);
        w.AddBodyToWorld(id);
    }
    w.ApplyBodySettings(b);
}

void PhysicsWorld::DestroyBody(BodyId id) {
    Impl& w = *impl_;
    Impl::BodyRec& b = w.Body(id);
    // Loops over a copy, because DestroyJoint erases the id from this body's own list. The
    // collider loop below copies for the same reason.
    for (JointId j : std::vector<JointId>(b.joints)) DestroyJoint(j);
    // Joints of other bodies hanging from this one go too.
    for (JointId j = 0; j < w.joints.size(); ++j)
        if (w.joints[j].live && w.joints[j].desc.connected == id) DestroyJoint(j);
    for (ColliderId c : std::vector<ColliderId>(b.colliders)) DestroyCollider(c);
    w.RemoveBodyFromWorld(b);
    b = Impl::BodyRec{};
    w.freeBodies.push_back(id);
}

void PhysicsWorld::SetBodyEnabled(BodyId id, bool enabled) {
    Impl& w = *impl_;
    Impl::BodyRec& b = w.Body(id);
    if (b.enabled == enabled) return;
    // Must be stored before AddBodyToWorld, which turns away a body whose flag is still off.
    b.enabled = enabled;
    if (enabled) {
        w.AddBodyToWorld(id);
    } else {
        w.RemoveBodyFromWorld(b);
    }
}

Pose PhysicsWorld::BodyPose(BodyId id) const {
    return impl_->BodyObjectPose(impl_->Body(id));
}

void PhysicsWorld::SetBodyPose(BodyId id, const Pose& objectPose) {
    Impl& w = *impl_;
    Impl::BodyRec& b = w.Body(id);
    const btTransform t = ToBt(objectPose * Pose{b.com, {1, 0, 0, 0}});
    b.body->setWorldTransform(t);
    // A kinematic body keeps its old interpolation transform, so at the next step Bullet derives
    // its velocity from the distance moved. For a dynamic body the move is a teleport and must not
    // look like motion.
    if (!b.desc.isKinematic) {
        b.body->setInterpolationWorldTransform(t);
        b.body->activate(true);
    }
    if (b.inWorld) w.world->updateSingleAabb(b.body.get());
}

Vector3 PhysicsWorld::BodyVelocity(BodyId id) const {
    return FromBt(impl_->Body(id).body->getLinearVelocity());
}

void PhysicsWorld::SetBodyVelocity(BodyId id, const Vector3& v) {
    if (btRigidBody* rb = impl_->Dynamic(id)) rb->setLinearVelocity(ToBt(v));
}

Vector3 PhysicsWorld::BodyAngularVelocity(BodyId id) const {
    return FromBt(impl_->Body(id).body->getAngularVelocity());
}

void PhysicsWorld::SetBodyAngularVelocity(BodyId id, const Vector3& w) {
    if (btRigidBody* rb = impl_->Dynamic(id)) rb->setAngularVelocity(ToBt(w));
}

Vector3 PhysicsWorld::BodyCenterOfMass(BodyId id) const {
    return FromBt(impl_->Body(id).body->getCenterOfMassPosition());
}

void PhysicsWorld::AddForce(BodyId id, const Vector3& force, ForceMode mode) {
    // Pushing at the centre of mass gives a zero lever arm, hence no spin.
    AddForceAtPosition(id, force, BodyCenterOfMass(id), mode);
}

void PhysicsWorld::AddForceAtPosition(BodyId id, const Vector3& force, const Vector3& point, ForceMode mode) {
    btRigidBody* body = impl_->Dynamic(id);
    if (!body) return;
    btRigidBody& rb = *body;
    const float mass = impl_->Body(id).desc.mass;
    const btVector3 f = ToBt(force);
    const btVector3 rel = ToBt(point) - rb.getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            rb.applyForce(f, rel);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by mass, so multiplying first cancels it: an acceleration of 10 on
            // mass 2 is applied as force 20. Forces build up until the step, whereas impulses
            // change the velocity at once.
            rb.applyForce(f * mass, rel);
            break;
        case ForceMode::Impulse:
            rb.applyImpulse(f, rel);
            break;
        case ForceMode::VelocityChange:
            rb.applyImpulse(f * mass, rel);
            break;
    }
}

void PhysicsWorld::AddTorque(BodyId id, const Vector3& torque, ForceMode mode) {
    btRigidBody* body = impl_->Dynamic(id);
    if (!body) return;
    btRigidBody& rb = *body;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            rb.applyTorque(t);
            break;
        case ForceMode::Impulse:
            rb.applyTorqueImpulse(t);
            break;
        case ForceMode::Acceleration:
            // Inverting the world-space inverse inertia gives the inertia tensor, and inertia
            // times angular acceleration is the torque Bullet expects.
            rb.applyTorque(rb.getInvInertiaTensorWorld().inverse() * t);
            break;
        case ForceMode::VelocityChange:
            // A velocity change is independent of inertia, so it is added directly.
            rb.setAngularVelocity(rb.getAngularVelocity() + t);
            break;
    }
}

bool PhysicsWorld::BodySleeping(BodyId id) const {
    return impl_->Body(id).body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::WakeBody(BodyId id) {
    impl_->Body(id).body->activate(true);
}

std::uint64_t PhysicsWorld::BodyUser(BodyId id) const {
    return impl_->Body(id).user;
}

}  // namespace engine
