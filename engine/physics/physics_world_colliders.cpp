// Colliders: where each one lives in Bullet (a loose object of its own, a child of its body's
// compound, or a ball in its group) and how it moves, changes layer and leaves. A collider id
// stays valid until it is destroyed; its generation tells later holders of the id apart.
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <algorithm>

#include "engine/physics/physics_world_local.h"

namespace engine {
using namespace physics_world_local;
namespace {

// Keeps each collider's record and its presence in Bullet in step. Place picks a home from the
// description and Unplace undoes exactly that, so an update is the one followed by the other, with
// the old description still in force during Unplace. Loose colliders enter the world at once,
// while body and group members mark their owner dirty and show up after a flush. Pose and layer
// changes take shorter paths that avoid rebuilding the shape. Destroying a collider returns its id
// for reuse under a higher generation.
std::unique_ptr<btCollisionShape> MakeShape(const ShapeSpec& s) {
    constexpr float kTiny = 1e-6f;
    switch (s.kind) {
        case ShapeKind::Sphere:
            // The floor keeps a zero or negative radius from giving Bullet a degenerate shape.
            return std::make_unique<btSphereShape>(std::max(s.radius, kTiny));
        case ShapeKind::Box: {
            const Vector3 h = glm::max(s.halfExtents, Vector3(kTiny));
            auto box = std::make_unique<btBoxShape>(ToBt(h));
            // Bullet rounds a box's corners by its margin; small boxes keep theirs sharp.
            box->setMargin(std::min(0.04f, 0.5f * std::min({h.x, h.y, h.z})));
            return box;
        }
        case ShapeKind::Capsule: {
            const float r = std::max(s.radius, kTiny);
            // Bullet takes the distance between the cap centres, not the full height: radius 0.5
            // with segment 1 stands 2 tall.
            const float segment = 2.0f * s.HalfSegment();
            if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, segment);
            if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, segment);
            return std::make_unique<btCapsuleShape>(r, segment);
        }
    }
    return nullptr;
}

}  // namespace

void PhysicsWorld::Impl::Place(ColliderId id) {
    ColliderRec& c = colliders[id];
    const ColliderDesc& d = c.desc;
    // The order of the tests matters. A spherical trigger with a group goes there even if it also
    // names a body; a trigger of another shape, or one without a group, ends up loose, as triggers
    // never join a body's compound.
    if (d.group != kNoId && d.isTrigger && d.shape.kind == ShapeKind::Sphere) {
        c.placement = Placement::GroupChild;
        AddGroupChild(d.group, id);
    } else if (d.body != kNoId && !d.isTrigger) {
        c.placement = Placement::BodyChild;
        c.shape = MakeShape(d.shape);
        Body(d.body).colliders.push_back(id);
        // No Bullet object is made here: the shape is owned by this record and enters the compound
        // when the body is rebuilt.
        MarkBodyDirty(d.body);
    } else {
        c.placement = Placement::Loose;
        c.shape = MakeShape(d.shape);
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(c.shape.get());
        c.object->setUserIndex(kLooseCollider);
        // Kind and id travel on the object itself, so the pair callback can get from a Bullet
        // object back to its record.
        c.object->setUserIndex2(static_cast<int>(id));
        // Solid loose colliders are static (bodies may sleep on them); triggers are followers
        // that never respond and never sleep.
        c.object->setCollisionFlags(d.isTrigger ? btCollisionObject::CF_KINEMATIC_OBJECT |
                                                      btCollisionObject::CF_NO_CONTACT_RESPONSE
                                                : btCollisionObject::CF_STATIC_OBJECT);
        if (d.isTrigger) c.object->forceActivationState(DISABLE_DEACTIVATION);
        c.object->setWorldTransform(ToBt(d.pose));
        AddLooseToWorld(c);
    }
}

// Finds the owner through c.desc, so it must run before the description is replaced. Afterwards
// the collider is Free, with no shape and no child index.
void PhysicsWorld::Impl::Unplace(ColliderId id) {
    ColliderRec& c = colliders[id];
    switch (c.placement) {
        case Placement::GroupChild:
            RemoveGroupChild(c.desc.group, id);
            break;
        case Placement::BodyChild: {
            BodyRec& b = Body(c.desc.body);
            std::erase(b.colliders, id);
            MarkBodyDirty(c.desc.body);
            // The old compound still points at this shape until the rebuild: rebuild now.
            FlushBodies();
            break;
        }
        case Placement::Loose:
            if (c.inWorld) world->removeCollisionObject(c.object.get());
            c.inWorld = false;
            c.object.reset();
            break;
        case Placement::Free:
            break;
    }
    // Freed last, once neither a collision object nor a compound points at it.
    c.shape.reset();
    c.placement = Placement::Free;
    c.child = -1;
}

void PhysicsWorld::Impl::WorldShape(const ColliderRec& c, ShapeSpec& shape, Pose& pose) const {
    shape = c.desc.shape;
    switch (c.placement) {
        case Placement::Loose:
            pose = c.desc.pose;
            break;
        case Placement::BodyChild:
            // c.local is measured from the centre of mass, so it is combined with Bullet's pose of
            // the body and not with the object pose.
            pose = BodyBulletPose(Body(c.desc.body)) * c.local;
            break;
        case Placement::GroupChild: {
            const GroupRec& g = Group(c.desc.group);
            // A ball's own rotation has no effect, so the group's rotation is reported.
            pose = Pose{g.pose.Apply(g.children[c.child].center), g.pose.rotation};
            break;
        }
        case Placement::Free:
            pose = Pose{};
            break;
    }
}

// ------------------------------------------------------------------------------------------------

ColliderId PhysicsWorld::CreateCollider(const ColliderDesc& desc) {
    Impl& w = *impl_;
    // A dead or out-of-range owner is refused before an id is taken, so a failed call leaves
    // nothing to undo.
    if (desc.body != kNoId && !(desc.body < w.bodies.size() && w.bodies[desc.body].live)) return kNoId;
    if (desc.group != kNoId && !(desc.group < w.groups.size() && w.groups[desc.group].live)) return kNoId;
    const ColliderId id = Impl::Allocate(w.colliders, w.freeColliders);
    Impl::ColliderRec& c = w.colliders[id];
    // The generation outlives the record's reset. Starting it over would let an old holder of a
    // reused id mistake the new collider for its own.
    const std::uint32_t generation = c.generation;
    c = Impl::ColliderRec{};
    c.generation = generation;
    c.desc = desc;
    w.Place(id);
    return id;
}

void PhysicsWorld::UpdateCollider(ColliderId id, const ColliderDesc& desc) {
    Impl& w = *impl_;
    w.Col(id);
    w.Unplace(id);
    w.colliders[id].desc = desc;
    w.Place(id);
}

void PhysicsWorld::SetColliderPose(ColliderId id, const Pose& pose) {
    Impl& w = *impl_;
    Impl::ColliderRec& c = w.Col(id);
    c.desc.pose = pose;
    switch (c.placement) {
        case Impl::Placement::Loose:
            c.object->setWorldTransform(ToBt(pose));
            if (c.inWorld) w.world->updateSingleAabb(c.object.get());
            break;
        case Impl::Placement::GroupChild: {
            Impl::GroupRec& g = w.Group(c.desc.group);
            g.children[c.child].center = pose.position;
            // The false puts off recomputing the compound's bounds: a thousand balls moved before
            // a flush cost one recalculation, triggered by boundsDirty.
            g.compound->updateChildTransform(c.child, btTransform(btQuaternion::getIdentity(), ToBt(pose.position)),
                                             false);
            g.boundsDirty = true;
            w.MarkGroupDirty(c.desc.group);
            break;
        }
        case Impl::Placement::BodyChild:
            // Moving one child can shift the centre of mass and with it each sibling's local pose,
            // so the whole body is rebuilt.
            w.MarkBodyDirty(c.desc.body);
            break;
        case Impl::Placement::Free:
            break;
    }
}

void PhysicsWorld::SetColliderLayer(ColliderId id, int layer) {
    Impl& w = *impl_;
    Impl::ColliderRec& c = w.Col(id);
    if (c.desc.layer == layer) return;
    const int old = c.desc.layer;
    c.desc.layer = layer;
    switch (c.placement) {
        case Impl::Placement::Loose:
            if (c.inWorld) {
                // Bullet stores the filter bits when an object is added, so a new layer means
                // taking it out and adding it again.
                w.world->removeCollisionObject(c.object.get());
                w.AddLooseToWorld(c);
            }
            break;
        case Impl::Placement::GroupChild: {
            Impl::GroupRec& g = w.Group(c.desc.group);
            g.children[c.child].layer = layer;
            bool recount = false;
            // The group's filter changes only when a layer loses its last ball or gains its first.
            // Moving the sole ball of layer 3 to an empty layer 5 takes the counts from 1 to 0 and
            // from 0 to 1; with other balls on both layers nothing is refiled.
            if (old >= 0 && old < 32 && --g.layerCount[old] == 0) recount = true;
            if (layer >= 0 && layer < 32 && g.layerCount[layer]++ == 0) recount = true;
            if (recount) {
                w.RecountGroupLayers(g);
                w.MarkGroupDirty(c.desc.group);
            }
            break;
        }
        // A body is filed under its own description's layer, so a child's layer is just recorded.
        case Impl::Placement::BodyChild:
        case Impl::Placement::Free:
            break;
    }
}

void PhysicsWorld::DestroyCollider(ColliderId id) {
    Impl& w = *impl_;
    w.Col(id);
    w.Unplace(id);
    Impl::ColliderRec& c = w.colliders[id];
    const std::uint32_t generation = c.generation + 1;  // pairs and events holding the old one go stale
    c = Impl::ColliderRec{};
    c.generation = generation;
    w.freeColliders.push_back(id);
}

const ColliderDesc& PhysicsWorld::Collider(ColliderId id) const {
    return impl_->Col(id).desc;
}

bool PhysicsWorld::ColliderAlive(ColliderId id) const {
    // A reused id is alive again, so a holder that must tell the old collider from the new one has
    // to compare generations too.
    return id < impl_->colliders.size() && impl_->colliders[id].placement != Impl::Placement::Free;
}

void PhysicsWorld::ColliderWorldShape(ColliderId id, ShapeSpec& shape, Pose& pose) const {
    // Pending rebuilds run first, because a body child's local pose is not up to date until its
    // body has been rebuilt.
    impl_->Flush();
    impl_->WorldShape(impl_->Col(id), shape, pose);
}

}  // namespace engine
