// Filtering: the layers each Bullet object is filed with, filing everything again when the layer
// matrix changes, and the near callback that decides what a broadphase pair becomes: nothing (a
// follower and its own body, solids of which neither moves under forces, layers kept apart),
// Bullet's solid contact, or an exact trigger test.
#include "engine/physics/physics_world_local.h"
#include "engine/scene/layers.h"

namespace engine {
using namespace physics_world_local;

void PhysicsWorld::Impl::FileBody(BodyRec& b) {
    const int layer = b.desc.layer;
    world->addRigidBody(b.body.get(), static_cast<int>(LayerMask::Bit(layer)),
                        b.colliders.empty() ? 0 : static_cast<int>(layers.Mask(layer)));
    ApplyBodySettings(b);  // adding resets gravity
}

void PhysicsWorld::Impl::FileGroup(GroupRec& g) {
    world->addCollisionObject(g.object.get(), static_cast<int>(g.layerBits), static_cast<int>(g.collideMask));
}

void PhysicsWorld::Impl::AddLooseToWorld(ColliderRec& c) {
    world->addCollisionObject(c.object.get(), static_cast<int>(LayerMask::Bit(c.desc.layer)),
                              static_cast<int>(layers.Mask(c.desc.layer)));
    c.inWorld = true;
}

void PhysicsWorld::Impl::RecountGroupLayers(GroupRec& g) {
    std::uint32_t bits = 0, mask = 0;
    for (int l = 0; l < 32; ++l)
        if (g.layerCount[l] > 0) {
            bits |= 1u << l;
            mask |= layers.Mask(l);
        }
    if (bits != g.layerBits || mask != g.collideMask) {
        g.layerBits = bits;
        g.collideMask = mask;
        g.filterDirty = true;
    }
}

// Objects go back in the order Bullet held them: that order feeds its islands and solver, and
// must not depend on which ids happened to be free.
void PhysicsWorld::Impl::RefilterAll() {
    layerRevision = layers.revision();
    std::vector<btCollisionObject*> objects;
    const btCollisionObjectArray& held = world->getCollisionObjectArray();
    for (int i = 0; i < held.size(); ++i) objects.push_back(held[i]);
    for (btCollisionObject* o : objects) {
        if (o->getUserIndex() == kBody) {
            world->removeRigidBody(btRigidBody::upcast(o));
        } else {
            world->removeCollisionObject(o);
        }
    }
    for (btCollisionObject* o : objects) {
        const auto id = static_cast<std::uint32_t>(o->getUserIndex2());
        switch (o->getUserIndex()) {
            case kBody:
                FileBody(Body(id));
                break;
            case kGroup: {
                GroupRec& g = Group(id);
                RecountGroupLayers(g);
                g.filterDirty = false;
                FileGroup(g);
                break;
            }
            default:
                AddLooseToWorld(Col(id));
                break;
        }
    }
}

int PhysicsWorld::Impl::ObjectLayerFor(const btCollisionObject* o) const {
    if (o->getUserIndex() == kLooseCollider) return Col(static_cast<ColliderId>(o->getUserIndex2())).desc.layer;
    if (o->getUserIndex() == kBody) return Body(static_cast<BodyId>(o->getUserIndex2())).desc.layer;
    return -1;
}

bool PhysicsWorld::Impl::IsTriggerObject(const btCollisionObject* o) const {
    if (o->getUserIndex() == kGroup) return true;
    if (o->getUserIndex() == kLooseCollider) return Col(static_cast<ColliderId>(o->getUserIndex2())).desc.isTrigger;
    return false;
}

bool PhysicsWorld::Impl::IsDynamicBody(const btCollisionObject* o) const {
    return o->getUserIndex() == kBody && !Body(static_cast<BodyId>(o->getUserIndex2())).desc.isKinematic;
}

BodyId PhysicsWorld::Impl::BodyOf(const btCollisionObject* o) const {
    return o->getUserIndex() == kBody ? static_cast<BodyId>(o->getUserIndex2()) : kNoId;
}

BodyId PhysicsWorld::Impl::IgnoredBodyOf(const btCollisionObject* o) const {
    if (o->getUserIndex() == kLooseCollider) return Col(static_cast<ColliderId>(o->getUserIndex2())).desc.ignoreBody;
    if (o->getUserIndex() == kGroup) return Group(static_cast<GroupId>(o->getUserIndex2())).ignoreBody;
    return kNoId;
}

void PhysicsWorld::Impl::OnPair(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const BodyId ignore0 = IgnoredBodyOf(o0), ignore1 = IgnoredBodyOf(o1);
    if ((ignore0 != kNoId && ignore0 == BodyOf(o1)) || (ignore1 != kNoId && ignore1 == BodyOf(o0))) return;
    if (!IsTriggerObject(o0) && !IsTriggerObject(o1)) {
        // Solid contacts need something that moves under forces, and layers that collide now.
        if (!IsDynamicBody(o0) && !IsDynamicBody(o1)) return;
        if (!layers.Collides(ObjectLayerFor(o0), ObjectLayerFor(o1))) return;
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
        return;
    }
    // Trigger pairs never reach Bullet's narrow phase: a compound's shared manifold keeps
    // four points, so most balls under a blade would go unseen. Exact tests instead.
    if (o0->getUserIndex() == kGroup && o1->getUserIndex() == kGroup) {
        GroupVsGroup(static_cast<GroupId>(o0->getUserIndex2()), static_cast<GroupId>(o1->getUserIndex2()));
    } else if (o0->getUserIndex() == kGroup) {
        GroupVsObject(static_cast<GroupId>(o0->getUserIndex2()), o1);
    } else if (o1->getUserIndex() == kGroup) {
        GroupVsObject(static_cast<GroupId>(o1->getUserIndex2()), o0);
    } else {
        PrimitivePair(o0, o1);
    }
}

}  // namespace engine
