// Ball groups: a group's balls are the children of one btCompoundShape on a kinematic no-response
// object, so thousands of small triggers are one broadphase entry with one AABB tree. A ball finds
// its slot again by its collider; a freed slot stays, flagged off, for the next ball to join.
// Changes mark the group dirty; Flush applies them once before the step or a query.
#include <algorithm>

#include "engine/physics/physics_world_local.h"

namespace engine {
using namespace physics_world_local;

// Packs many trigger balls into one Bullet object per group and delays the costly upkeep. Balls of
// equal radius share a shape from a common cache, while the group's child list runs parallel to
// the compound's, so one slot number serves both. Adding, removing or moving balls adjusts slots
// and layer counts and queues the group. FlushGroups then recomputes bounds, refiles the group if
// its layers changed, and keeps empty groups out of the world.
btSphereShape* PhysicsWorld::Impl::BallShape(float radius) {
    auto& shape = ballShapes[radius];
    if (!shape) shape = std::make_unique<btSphereShape>(std::max(radius, 1e-6f));
    return shape.get();
}

void PhysicsWorld::Impl::MarkGroupDirty(GroupId id) {
    GroupRec& g = Group(id);
    if (!g.dirty) {
        g.dirty = true;
        dirtyGroups.push_back(id);
    }
}

void PhysicsWorld::Impl::AddGroupChild(GroupId gid, ColliderId cid) {
    GroupRec& g = Group(gid);
    ColliderRec& c = Col(cid);
    int slot;
    btSphereShape* shape = BallShape(c.desc.shape.radius);
    const btTransform t(btQuaternion::getIdentity(), ToBt(c.desc.pose.position));
    if (!g.freeSlots.empty()) {
        slot = g.freeSlots.back();
        g.freeSlots.pop_back();
        // The shape is swapped before the transform is updated, since that call computes the
        // child's box in the tree from the shape it finds there.
        g.compound->getChildList()[slot].m_childShape = shape;
        g.compound->updateChildTransform(slot, t, false);
    } else {
        slot = g.compound->getNumChildShapes();
        g.compound->addChildShape(t, shape);
        g.children.emplace_back();
    }
    g.children[slot] = GroupChild{c.desc.pose.position, c.desc.shape.radius, cid, c.desc.layer};
    c.child = slot;
    ++g.count;
    // Just the first ball on a layer can change the group's filter bits, so later ones skip the
    // recount.
    if (c.desc.layer >= 0 && c.desc.layer < 32 && g.layerCount[c.desc.layer]++ == 0) RecountGroupLayers(g);
    g.boundsDirty = true;
    MarkGroupDirty(gid);
}

void PhysicsWorld::Impl::RemoveGroupChild(GroupId gid, ColliderId cid) {
    GroupRec& g = Group(gid);
    ColliderRec& c = Col(cid);
    GroupChild& slot = g.children[c.child];
    if (slot.layer >= 0 && slot.layer < 32 && --g.layerCount[slot.layer] == 0) RecountGroupLayers(g);
    // The slot is flagged and not removed, because removal would shift other balls to new indices
    // and break the slot numbers their colliders hold.
    slot.id = kNoId;
    g.freeSlots.push_back(c.child);
    c.child = -1;
    --g.count;
    MarkGroupDirty(gid);
}

void PhysicsWorld::Impl::FlushGroups() {
    for (GroupId id : dirtyGroups) {
        // A group may have been destroyed since it was queued.
        if (id >= groups.size() || !groups[id].live) continue;
        GroupRec& g = groups[id];
        g.dirty = false;
        if (g.boundsDirty) {
            g.compound->recalculateLocalAabb();
            g.boundsDirty = false;
        }
        const bool want = g.count > 0;
        // An empty group leaves the world, and one with new filter bits leaves so that it can be
        // added again below with them.
        if (g.inWorld && (!want || g.filterDirty)) {
            world->removeCollisionObject(g.object.get());
            g.inWorld = false;
        }
        g.filterDirty = false;
        if (want && !g.inWorld) {
            FileGroup(g);
            g.inWorld = true;
        } else if (g.inWorld) {
            // A group just filed had its box computed on being added; one that stayed needs this
            // refresh after a move or new bounds.
            world->updateSingleAabb(g.object.get());
        }
    }
    dirtyGroups.clear();
}

// ------------------------------------------------------------------------------------------------

GroupId PhysicsWorld::CreateGroup(const Pose& pose, BodyId ignoreBody) {
    Impl& w = *impl_;
    const GroupId id = Impl::Allocate(w.groups, w.freeGroups);
    Impl::GroupRec& g = w.groups[id];
    g = Impl::GroupRec{};
    g.live = true;
    g.compound = std::make_unique<btCompoundShape>(true);
    g.object = std::make_unique<btCollisionObject>();
    g.object->setCollisionShape(g.compound.get());
    g.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    g.object->forceActivationState(DISABLE_DEACTIVATION);
    g.object->setUserIndex(kGroup);
    g.object->setUserIndex2(static_cast<int>(id));
    g.ignoreBody = ignoreBody;
    // Sets the pose along with its inverse and queues the group, which enters the world at a flush
    // once it holds a ball.
    SetGroupPose(id, pose);
    return id;
}

void PhysicsWorld::DestroyGroup(GroupId id) {
    Impl& w = *impl_;
    Impl::GroupRec& g = w.Group(id);
    assert(g.count == 0 && "a group goes only when its balls have left");
    // The object must leave the world before the reset below frees it.
    if (g.inWorld) w.world->removeCollisionObject(g.object.get());
    g = Impl::GroupRec{};
    w.freeGroups.push_back(id);
}

void PhysicsWorld::SetGroupPose(GroupId id, const Pose& pose) {
    Impl& w = *impl_;
    Impl::GroupRec& g = w.Group(id);
    g.pose = pose;
    g.inverse = pose.Inverse();
    g.object->setWorldTransform(ToBt(pose));
    w.MarkGroupDirty(id);
}

Pose PhysicsWorld::GroupPose(GroupId id) const {
    return impl_->Group(id).pose;
}

int PhysicsWorld::GroupSize(GroupId id) const {
    return impl_->Group(id).count;
}

}  // namespace engine
