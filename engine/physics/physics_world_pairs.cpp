// Pairs and contacts: each collider pair that overlaps is kept from step to step by its key, with
// both colliders' generations so a reused id is a new pair. A pair's first step is its enter; a
// step without it, its exit (triggers). Collision enters come from Bullet's contact manifolds.
#include <utility>

#include "engine/physics/physics_world_local.h"

namespace engine {
using namespace physics_world_local;
namespace {

std::uint64_t PairKey(ColliderId a, ColliderId b) {
    if (a > b) std::swap(a, b);
    return (std::uint64_t{a} << 32) | b;
}

}  // namespace

bool PhysicsWorld::Impl::Touch(ColliderId a, ColliderId b, bool trigger) {
    const std::uint64_t key = PairKey(a, b);
    const auto [it, inserted] = pairIndex.try_emplace(key, static_cast<std::uint32_t>(pairs.size()));
    const PairState fresh{a, b, colliders[a].generation, colliders[b].generation, step, trigger};
    if (inserted) {
        pairs.push_back(fresh);
    } else {
        PairState& p = pairs[it->second];
        if (Alive(p.a, p.genA) && Alive(p.b, p.genB)) {
            if (p.lastStep == step) return false;  // met twice in one step (two Bullet pairs)
            p.lastStep = step;
            return false;
        }
        p = fresh;  // an earlier holder of these ids: a new pair
    }
    if (trigger) triggerEvents.push_back({a, b, true});
    return true;
}

void PhysicsWorld::Impl::SweepPairs() {
    for (std::size_t i = 0; i < pairs.size();) {
        const PairState p = pairs[i];
        if (p.lastStep == step) {
            ++i;
            continue;
        }
        if (p.trigger && Alive(p.a, p.genA) && Alive(p.b, p.genB)) triggerEvents.push_back({p.a, p.b, false});
        pairIndex.erase(PairKey(p.a, p.b));
        if (i + 1 != pairs.size()) {
            pairs[i] = pairs.back();
            pairIndex[PairKey(pairs[i].a, pairs[i].b)] = static_cast<std::uint32_t>(i);
        }
        pairs.pop_back();
    }
}

ColliderId PhysicsWorld::Impl::ColliderOfContact(const btCollisionObject* o, int childIndex) const {
    if (o->getUserIndex() == kLooseCollider) return static_cast<ColliderId>(o->getUserIndex2());
    if (o->getUserIndex() == kBody) {
        const BodyRec& b = Body(static_cast<BodyId>(o->getUserIndex2()));
        if (childIndex >= 0 && childIndex < static_cast<int>(b.childOf.size())) return b.childOf[childIndex];
        if (b.childOf.size() == 1) return b.childOf[0];
    }
    return kNoId;
}

Vector3 PhysicsWorld::Impl::VelocityOf(const btCollisionObject* o) const {
    if (o->getUserIndex() != kBody) return Vector3(0);
    const BodyId id = static_cast<BodyId>(o->getUserIndex2());
    if (Body(id).desc.isKinematic || id >= velocityBefore.size()) return FromBt(Body(id).body->getLinearVelocity());
    return velocityBefore[id];
}

void PhysicsWorld::Impl::ScanManifolds() {
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // Points of one manifold may belong to several collider pairs of compound bodies.
        CollisionEvent found[4];
        int foundCount = 0;
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            if (pt.getDistance() >= 0) continue;  // close, not touching
            const ColliderId c0 = ColliderOfContact(o0, pt.m_index0);
            const ColliderId c1 = ColliderOfContact(o1, pt.m_index1);
            if (c0 == kNoId || c1 == kNoId) continue;
            int k = 0;
            while (k < foundCount && !(found[k].a == c0 && found[k].b == c1)) ++k;
            if (k == foundCount) {
                found[k] = CollisionEvent{c0, c1, VelocityOf(o0) - VelocityOf(o1), 0, {}};
                ++foundCount;
            }
            CollisionEvent& e = found[k];
            e.contacts[e.contactCount++] =
                ContactInfo{FromBt(pt.getPositionWorldOnB()), FromBt(pt.m_normalWorldOnB), pt.getDistance()};
        }
        for (int k = 0; k < foundCount; ++k)
            if (Touch(found[k].a, found[k].b, false)) collisionEvents.push_back(found[k]);
    }
}

}  // namespace engine
