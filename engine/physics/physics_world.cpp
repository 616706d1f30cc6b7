// The world and its step: Bullet's dynamics world with our records around it (see
// physics_world_local.h), brought up to date before each step and query, stepped, then read for
// the step's contacts. Bodies, colliders, groups, filtering, pairs, joints and queries each have
// a file of their own beside this one.
#include "engine/physics/physics_world.h"

#include "engine/physics/physics_world_local.h"

namespace engine {
using namespace physics_world_local;

PhysicsWorld::Impl::Impl() {
    world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
    world->setGravity(btVector3(0, -9.81f, 0));
    // Same inputs, same results: pairs are processed in a fixed order, whatever else exists.
    world->getDispatchInfo().m_deterministicOverlappingPairs = true;
    layerRevision = layers.revision();
}

PhysicsWorld::Impl::~Impl() {
    for (JointRec& j : joints)
        if (j.inWorld) world->removeConstraint(j.constraint.get());
    for (BodyRec& b : bodies)
        if (b.inWorld) world->removeRigidBody(b.body.get());
    for (ColliderRec& c : colliders)
        if (c.inWorld) world->removeCollisionObject(c.object.get());
    for (GroupRec& g : groups)
        if (g.inWorld) world->removeCollisionObject(g.object.get());
}

void PhysicsWorld::Impl::Flush() {
    if (layers.revision() != layerRevision) RefilterAll();
    FlushBodies();
    FlushGroups();
}

// ------------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(float dt) {
    Impl& w = *impl_;
    ++w.step;
    w.triggerEvents.clear();
    w.collisionEvents.clear();
    w.Flush();
    w.velocityBefore.resize(w.bodies.size());
    for (std::size_t i = 0; i < w.bodies.size(); ++i)
        if (w.bodies[i].live) w.velocityBefore[i] = FromBt(w.bodies[i].body->getLinearVelocity());
    w.world->stepSimulation(dt, 0, dt);
    w.ScanManifolds();
    w.SweepPairs();
    // Queries between steps see bodies where the step left them, not where it found them.
    for (Impl::BodyRec& b : w.bodies)
        if (b.live && b.inWorld && !b.desc.isKinematic && b.body->isActive()) w.world->updateSingleAabb(b.body.get());
}

std::uint64_t PhysicsWorld::stepCount() const {
    return impl_->step;
}

Vector3 PhysicsWorld::gravity() const {
    return FromBt(impl_->world->getGravity());
}

void PhysicsWorld::SetGravity(const Vector3& g) {
    impl_->world->setGravity(ToBt(g));
    for (Impl::BodyRec& b : impl_->bodies)
        if (b.live) impl_->ApplyBodySettings(b);
}

const std::vector<TriggerEvent>& PhysicsWorld::triggerEvents() const {
    return impl_->triggerEvents;
}
const std::vector<CollisionEvent>& PhysicsWorld::collisionEvents() const {
    return impl_->collisionEvents;
}

PhysicsWorld::Stats PhysicsWorld::stats() const {
    const Impl& w = *impl_;
    Stats s;
    for (const auto& b : w.bodies) s.bodies += b.live;
    for (const auto& c : w.colliders) s.colliders += c.placement != Impl::Placement::Free;
    for (const auto& g : w.groups) s.groups += g.live;
    for (const auto& j : w.joints) s.joints += j.live;
    s.bulletObjects = w.world->getNumCollisionObjects();
    s.activePairs = static_cast<int>(w.pairs.size());
    return s;
}

}  // namespace engine
