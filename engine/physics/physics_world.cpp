#include "engine/physics/physics_world.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <map>
#include <unordered_map>

#include "engine/physics/collision_matrix.h"
#include "engine/scene/layers.h"

namespace engine {
namespace {

btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
Quaternion FromBt(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
btTransform ToBt(const Pose& p) {
    return btTransform(ToBt(p.rotation), ToBt(p.position));
}

// Bullet's 6-dof angles turn the other way round from ours (ours: positive is counter-clockwise
// looking down the axis, rotation = Rz · Ry · Rx). Limits cross over with the sign.
void SetBulletLimits(btGeneric6DofSpring2Constraint& c, const Vector3& lower, const Vector3& upper) {
    c.setAngularLowerLimit(ToBt(-upper));
    c.setAngularUpperLimit(ToBt(-lower));
}
Pose FromBt(const btTransform& t) {
    return {FromBt(t.getOrigin()), FromBt(t.getRotation())};
}

// What a Bullet object stands for, kept in its user index (the id goes in user index 2).
enum ObjectKind : int { kLooseCollider = 1, kBody = 2, kGroup = 3 };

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

std::unique_ptr<btCollisionShape> MakeShape(const ShapeSpec& s) {
    constexpr float kTiny = 1e-6f;
    switch (s.kind) {
        case ShapeKind::Sphere:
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
            const float segment = 2.0f * s.HalfSegment();
            if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, segment);
            if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, segment);
            return std::make_unique<btCapsuleShape>(r, segment);
        }
    }
    return nullptr;
}

std::uint64_t PairKey(ColliderId a, ColliderId b) {
    if (a > b) std::swap(a, b);
    return (std::uint64_t{a} << 32) | b;
}

// Slab test of a ray (origin o, inverse direction inv) against an AABB; entry distance or −1.
float RayAabb(const Vector3& o, const Vector3& inv, const btVector3& mn, const btVector3& mx, float tMax) {
    float t0 = 0, t1 = tMax;
    for (int i = 0; i < 3; ++i) {
        float a = (mn[i] - o[i]) * inv[i];
        float b = (mx[i] - o[i]) * inv[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return -1;
    }
    return t0;
}

bool AabbOverlap(const btVector3& mn, const btVector3& mx, const Vector3& qMin, const Vector3& qMax) {
    return mn.x() <= qMax.x && mx.x() >= qMin.x && mn.y() <= qMax.y && mx.y() >= qMin.y && mn.z() <= qMax.z &&
           mx.z() >= qMin.z;
}

Vector3 InverseDirection(const Vector3& d) {
    Vector3 inv;
    for (int i = 0; i < 3; ++i) inv[i] = std::fabs(d[i]) < 1e-20f ? (d[i] < 0 ? -1e30f : 1e30f) : 1.0f / d[i];
    return inv;
}

}  // namespace

// ------------------------------------------------------------------------------------------------

struct PhysicsWorld::Impl {
    enum class Placement : std::uint8_t { Free, Loose, BodyChild, GroupChild };

    struct ColliderRec {
        ColliderDesc desc;
        Placement placement = Placement::Free;
        std::uint32_t generation = 1;
        int child = -1;                             // slot in the body's or group's compound
        std::unique_ptr<btCollisionObject> object;  // loose colliders
        std::unique_ptr<btCollisionShape> shape;    // loose and body colliders
        bool inWorld = false;
        Pose local;  // body child: pose in the body's centre-of-mass frame
    };

    struct BodyRec {
        bool live = false;
        BodyDesc desc;
        std::uint64_t user = 0;
        std::unique_ptr<btRigidBody> body;
        std::unique_ptr<btCompoundShape> compound;
        std::vector<ColliderId> colliders;  // its solid colliders, in the order they joined
        std::vector<ColliderId> childOf;    // compound child index → collider
        Vector3 com{0};                     // centre of mass in the object frame
        bool enabled = true, inWorld = false, shapeDirty = true;
        std::vector<JointId> joints;
    };

    struct GroupChild {
        Vector3 center{0};
        float radius = 0;
        ColliderId id = kNoId;  // kNoId: a free slot
        int layer = 0;
    };

    struct GroupRec {
        bool live = false;
        std::unique_ptr<btCollisionObject> object;
        std::unique_ptr<btCompoundShape> compound;
        std::vector<GroupChild> children;
        std::vector<int> freeSlots;
        int count = 0;
        std::array<int, 32> layerCount{};
        std::uint32_t layerBits = 0, collideMask = 0;
        Pose pose, inverse;
        BodyId ignoreBody = kNoId;
        bool inWorld = false, dirty = false, boundsDirty = false, filterDirty = false;
    };

    struct JointRec {
        bool live = false;
        JointDesc desc;
        Pose frameA;  // in the connected body's object frame (the world when anchored)
        std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
        bool inWorld = false;
        Quaternion target{1, 0, 0, 0};
    };

    struct PairState {
        ColliderId a, b;
        std::uint32_t genA, genB;
        std::uint64_t lastStep;
        bool trigger;
    };

    class Dispatcher : public btCollisionDispatcher {
    public:
        Dispatcher(btCollisionConfiguration* config, Impl* owner) : btCollisionDispatcher(config), owner_(owner) {
            setNearCallback(&Dispatcher::Near);
        }
        static void Near(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
            static_cast<Dispatcher&>(dispatcher).owner_->OnPair(pair, dispatcher, info);
        }

    private:
        Impl* owner_;
    };

    // Declaration order is destruction order in reverse: the world goes before its parts.
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config, this};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    std::vector<ColliderRec> colliders;
    std::vector<ColliderId> freeColliders;
    std::vector<BodyRec> bodies;
    std::vector<BodyId> freeBodies;
    std::vector<GroupRec> groups;
    std::vector<GroupId> freeGroups;
    std::vector<JointRec> joints;
    std::vector<JointId> freeJoints;
    std::map<float, std::unique_ptr<btSphereShape>> ballShapes;  // one shared shape per radius
    std::vector<GroupId> dirtyGroups;
    std::vector<BodyId> dirtyBodies;

    std::vector<PairState> pairs;
    std::unordered_map<std::uint64_t, std::uint32_t> pairIndex;
    std::vector<Vector3> velocityBefore;  // per body, at the start of the step
    std::vector<TriggerEvent> triggerEvents;
    std::vector<CollisionEvent> collisionEvents;
    std::uint64_t step = 0;
    std::uint32_t layerRevision = 0;
    mutable std::vector<const btDbvtNode*> stack;
    std::unique_ptr<btRigidBody> fixedBody;  // anchors joints to the world

    const CollisionMatrix& layers = CollisionMatrix::Instance();

    Impl() {
        world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
        world->setGravity(btVector3(0, -9.81f, 0));
        // Same inputs, same results: pairs are processed in a fixed order, whatever else exists.
        world->getDispatchInfo().m_deterministicOverlappingPairs = true;
        layerRevision = layers.revision();
    }

    ~Impl() {
        for (JointRec& j : joints)
            if (j.inWorld) world->removeConstraint(j.constraint.get());
        for (BodyRec& b : bodies)
            if (b.inWorld) world->removeRigidBody(b.body.get());
        for (ColliderRec& c : colliders)
            if (c.inWorld) world->removeCollisionObject(c.object.get());
        for (GroupRec& g : groups)
            if (g.inWorld) world->removeCollisionObject(g.object.get());
    }

    // ---- lookups -----------------------------------------------------------------------------

    ColliderRec& Col(ColliderId id) {
        assert(id < colliders.size() && colliders[id].placement != Placement::Free && "stale collider id");
        return colliders[id];
    }
    const ColliderRec& Col(ColliderId id) const { return const_cast<Impl*>(this)->Col(id); }
    BodyRec& Body(BodyId id) {
        assert(id < bodies.size() && bodies[id].live && "stale body id");
        return bodies[id];
    }
    const BodyRec& Body(BodyId id) const { return const_cast<Impl*>(this)->Body(id); }
    GroupRec& Group(GroupId id) {
        assert(id < groups.size() && groups[id].live && "stale group id");
        return groups[id];
    }
    const GroupRec& Group(GroupId id) const { return const_cast<Impl*>(this)->Group(id); }
    JointRec& Joint(JointId id) {
        assert(id < joints.size() && joints[id].live && "stale joint id");
        return joints[id];
    }

    bool Alive(ColliderId id, std::uint32_t generation) const {
        return id < colliders.size() && colliders[id].placement != Placement::Free &&
               colliders[id].generation == generation;
    }

    template <typename Rec>
    static std::uint32_t Allocate(std::vector<Rec>& recs, std::vector<std::uint32_t>& freeList) {
        if (!freeList.empty()) {
            const std::uint32_t id = freeList.back();
            freeList.pop_back();
            return id;
        }
        recs.emplace_back();
        return static_cast<std::uint32_t>(recs.size() - 1);
    }

    // ---- bodies ------------------------------------------------------------------------------

    Pose BodyBulletPose(const BodyRec& b) const { return FromBt(b.body->getWorldTransform()); }

    Pose BodyObjectPose(const BodyRec& b) const { return BodyBulletPose(b) * Pose{-b.com, {1, 0, 0, 0}}; }

    // A body forces act on, woken for them; null for a kinematic one.
    btRigidBody* Dynamic(BodyId id) {
        BodyRec& b = Body(id);
        if (b.desc.isKinematic) return nullptr;
        b.body->activate(true);
        return b.body.get();
    }

    void ApplyBodySettings(BodyRec& b) {
        btRigidBody& rb = *b.body;
        const BodyDesc& d = b.desc;
        int flags = rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (d.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        rb.setCollisionFlags(flags);
        const float linear = std::clamp(1.0f - std::exp(-std::max(0.0f, d.drag)), 0.0f, 1.0f);
        const float angular = std::clamp(1.0f - std::exp(-std::max(0.0f, d.angularDrag)), 0.0f, 1.0f);
        rb.setDamping(linear, angular);
        if (d.useGravity) {
            rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(world->getGravity());
        } else {
            rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(btVector3(0, 0, 0));
        }
        // Kinematic bodies and bodies driven by joint motors never sleep: nothing would wake them.
        if (d.isKinematic || !b.joints.empty()) {
            rb.forceActivationState(DISABLE_DEACTIVATION);
        } else if (rb.getActivationState() == DISABLE_DEACTIVATION) {
            rb.forceActivationState(ACTIVE_TAG);
        }
    }

    // Rebuilds the compound of a body from its colliders, with the centre of mass, mass and
    // inertia that follow from them; the btRigidBody itself (and so its joints) stays.
    void RebuildBody(BodyId id, const Pose* initialPose = nullptr) {
        BodyRec& b = Body(id);
        b.shapeDirty = false;
        const Pose objectPose = initialPose ? *initialPose : BodyObjectPose(b);
        Vector3 com = b.desc.centerOfMass;
        if (b.desc.automaticCenterOfMass) {
            float total = 0;
            Vector3 sum(0);
            for (ColliderId c : b.colliders) {
                const float v = Volume(Col(c).desc.shape);
                total += v;
                sum += v * Col(c).desc.pose.position;
            }
            com = total > 0 ? sum / total : Vector3(0);
        }
        const bool wasInWorld = b.inWorld;
        if (wasInWorld) RemoveBodyFromWorld(b);
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.colliders.size()));
        b.childOf.clear();
        for (ColliderId c : b.colliders) {
            ColliderRec& rec = Col(c);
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
        const float mass = b.desc.isKinematic ? 0.0f : b.desc.mass;
        if (mass > 0) {
            if (single) {
                Col(b.colliders[0]).shape->calculateLocalInertia(mass, inertia);
            } else if (!b.colliders.empty()) {
                compound->calculateLocalInertia(mass, inertia);
            } else {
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
        b.body->setInterpolationWorldTransform(t);
        b.compound = std::move(compound);
        ApplyBodySettings(b);
        if (oldCom != com)
            for (JointId j : b.joints) RefreshJointFrames(j);
        if (wasInWorld || b.enabled) AddBodyToWorld(id);
    }

    // Files a body in Bullet with its layer's filter (a body without colliders meets nothing).
    void FileBody(BodyRec& b) {
        const int layer = b.desc.layer;
        world->addRigidBody(b.body.get(), static_cast<int>(LayerMask::Bit(layer)),
                            b.colliders.empty() ? 0 : static_cast<int>(layers.Mask(layer)));
        ApplyBodySettings(b);  // adding resets gravity
    }

    void FileGroup(GroupRec& g) {
        world->addCollisionObject(g.object.get(), static_cast<int>(g.layerBits), static_cast<int>(g.collideMask));
    }

    void AddBodyToWorld(BodyId id) {
        BodyRec& b = Body(id);
        if (b.inWorld || !b.enabled) return;
        FileBody(b);
        b.inWorld = true;
        for (JointId j : b.joints) UpdateJointInWorld(j);
    }

    void RemoveBodyFromWorld(BodyRec& b) {
        if (!b.inWorld) return;
        b.inWorld = false;
        for (JointId j : b.joints) UpdateJointInWorld(j);
        world->removeRigidBody(b.body.get());
    }

    void FlushBodies() {
        for (BodyId id : dirtyBodies)
            if (id < bodies.size() && bodies[id].live && bodies[id].shapeDirty) RebuildBody(id);
        dirtyBodies.clear();
    }

    void MarkBodyDirty(BodyId id) {
        BodyRec& b = Body(id);
        if (b.shapeDirty) return;
        b.shapeDirty = true;
        dirtyBodies.push_back(id);
    }

    // ---- groups ------------------------------------------------------------------------------

    btSphereShape* BallShape(float radius) {
        auto& shape = ballShapes[radius];
        if (!shape) shape = std::make_unique<btSphereShape>(std::max(radius, 1e-6f));
        return shape.get();
    }

    void MarkGroupDirty(GroupId id) {
        GroupRec& g = Group(id);
        if (!g.dirty) {
            g.dirty = true;
            dirtyGroups.push_back(id);
        }
    }

    void RecountGroupLayers(GroupRec& g) {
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

    void AddGroupChild(GroupId gid, ColliderId cid) {
        GroupRec& g = Group(gid);
        ColliderRec& c = Col(cid);
        int slot;
        btSphereShape* shape = BallShape(c.desc.shape.radius);
        const btTransform t(btQuaternion::getIdentity(), ToBt(c.desc.pose.position));
        if (!g.freeSlots.empty()) {
            slot = g.freeSlots.back();
            g.freeSlots.pop_back();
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
        if (c.desc.layer >= 0 && c.desc.layer < 32 && g.layerCount[c.desc.layer]++ == 0) RecountGroupLayers(g);
        g.boundsDirty = true;
        MarkGroupDirty(gid);
    }

    void RemoveGroupChild(GroupId gid, ColliderId cid) {
        GroupRec& g = Group(gid);
        ColliderRec& c = Col(cid);
        GroupChild& slot = g.children[c.child];
        if (slot.layer >= 0 && slot.layer < 32 && --g.layerCount[slot.layer] == 0) RecountGroupLayers(g);
        slot.id = kNoId;
        g.freeSlots.push_back(c.child);
        c.child = -1;
        --g.count;
        MarkGroupDirty(gid);
    }

    void FlushGroups() {
        for (GroupId id : dirtyGroups) {
            if (id >= groups.size() || !groups[id].live) continue;
            GroupRec& g = groups[id];
            g.dirty = false;
            if (g.boundsDirty) {
                g.compound->recalculateLocalAabb();
                g.boundsDirty = false;
            }
            const bool want = g.count > 0;
            if (g.inWorld && (!want || g.filterDirty)) {
                world->removeCollisionObject(g.object.get());
                g.inWorld = false;
            }
            g.filterDirty = false;
            if (want && !g.inWorld) {
                FileGroup(g);
                g.inWorld = true;
            } else if (g.inWorld) {
                world->updateSingleAabb(g.object.get());
            }
        }
        dirtyGroups.clear();
    }

    void Flush() {
        if (layers.revision() != layerRevision) RefilterAll();
        FlushBodies();
        FlushGroups();
    }

    // A changed layer matrix: every object is filed again with its new filter.
    // Objects go back in the order Bullet held them: that order feeds its islands and solver, and
    // must not depend on which ids happened to be free.
    void RefilterAll() {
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

    // ---- colliders ---------------------------------------------------------------------------

    void AddLooseToWorld(ColliderRec& c) {
        world->addCollisionObject(c.object.get(), static_cast<int>(LayerMask::Bit(c.desc.layer)),
                                  static_cast<int>(layers.Mask(c.desc.layer)));
        c.inWorld = true;
    }

    void Place(ColliderId id) {
        ColliderRec& c = colliders[id];
        const ColliderDesc& d = c.desc;
        if (d.group != kNoId && d.isTrigger && d.shape.kind == ShapeKind::Sphere) {
            c.placement = Placement::GroupChild;
            AddGroupChild(d.group, id);
        } else if (d.body != kNoId && !d.isTrigger) {
            c.placement = Placement::BodyChild;
            c.shape = MakeShape(d.shape);
            Body(d.body).colliders.push_back(id);
            MarkBodyDirty(d.body);
        } else {
            c.placement = Placement::Loose;
            c.shape = MakeShape(d.shape);
            c.object = std::make_unique<btCollisionObject>();
            c.object->setCollisionShape(c.shape.get());
            c.object->setUserIndex(kLooseCollider);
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

    void Unplace(ColliderId id) {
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
        c.shape.reset();
        c.placement = Placement::Free;
        c.child = -1;
    }

    // The world pose and shape of any placed collider, as the exact tests use them.
    void WorldShape(const ColliderRec& c, ShapeSpec& shape, Pose& pose) const {
        shape = c.desc.shape;
        switch (c.placement) {
            case Placement::Loose:
                pose = c.desc.pose;
                break;
            case Placement::BodyChild:
                pose = BodyBulletPose(Body(c.desc.body)) * c.local;
                break;
            case Placement::GroupChild: {
                const GroupRec& g = Group(c.desc.group);
                pose = Pose{g.pose.Apply(g.children[c.child].center), g.pose.rotation};
                break;
            }
            case Placement::Free:
                pose = Pose{};
                break;
        }
    }

    int ObjectLayerFor(const btCollisionObject* o) const {
        if (o->getUserIndex() == kLooseCollider) return Col(static_cast<ColliderId>(o->getUserIndex2())).desc.layer;
        if (o->getUserIndex() == kBody) return Body(static_cast<BodyId>(o->getUserIndex2())).desc.layer;
        return -1;
    }

    // ---- pairs and events --------------------------------------------------------------------

    // A pair overlapping in this step; returns true when it is new (an enter).
    bool Touch(ColliderId a, ColliderId b, bool trigger) {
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

    void SweepPairs() {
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

    ColliderId ColliderOfContact(const btCollisionObject* o, int childIndex) const {
        if (o->getUserIndex() == kLooseCollider) return static_cast<ColliderId>(o->getUserIndex2());
        if (o->getUserIndex() == kBody) {
            const BodyRec& b = Body(static_cast<BodyId>(o->getUserIndex2()));
            if (childIndex >= 0 && childIndex < static_cast<int>(b.childOf.size())) return b.childOf[childIndex];
            if (b.childOf.size() == 1) return b.childOf[0];
        }
        return kNoId;
    }

    // The velocity a body met the other with: before this step's solver took it away.
    Vector3 VelocityOf(const btCollisionObject* o) const {
        if (o->getUserIndex() != kBody) return Vector3(0);
        const BodyId id = static_cast<BodyId>(o->getUserIndex2());
        if (Body(id).desc.isKinematic || id >= velocityBefore.size()) return FromBt(Body(id).body->getLinearVelocity());
        return velocityBefore[id];
    }

    void ScanManifolds() {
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

    // ---- the near phase ----------------------------------------------------------------------

    bool IsTriggerObject(const btCollisionObject* o) const {
        if (o->getUserIndex() == kGroup) return true;
        if (o->getUserIndex() == kLooseCollider) return Col(static_cast<ColliderId>(o->getUserIndex2())).desc.isTrigger;
        return false;
    }

    bool IsDynamicBody(const btCollisionObject* o) const {
        return o->getUserIndex() == kBody && !Body(static_cast<BodyId>(o->getUserIndex2())).desc.isKinematic;
    }

    BodyId BodyOf(const btCollisionObject* o) const {
        return o->getUserIndex() == kBody ? static_cast<BodyId>(o->getUserIndex2()) : kNoId;
    }

    BodyId IgnoredBodyOf(const btCollisionObject* o) const {
        if (o->getUserIndex() == kLooseCollider)
            return Col(static_cast<ColliderId>(o->getUserIndex2())).desc.ignoreBody;
        if (o->getUserIndex() == kGroup) return Group(static_cast<GroupId>(o->getUserIndex2())).ignoreBody;
        return kNoId;
    }

    void OnPair(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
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

    // Calls fn(collider) for each collider an object stands for (a loose one or a body's).
    template <typename F>
    void ForEachCollider(const btCollisionObject* o, F&& fn) const {
        if (o->getUserIndex() == kLooseCollider) {
            fn(static_cast<ColliderId>(o->getUserIndex2()));
        } else if (o->getUserIndex() == kBody) {
            for (ColliderId c : Body(static_cast<BodyId>(o->getUserIndex2())).childOf) fn(c);
        }
    }

    // Leaves of a group's ball tree whose bounds meet [qMin, qMax] (group frame).
    template <typename F>
    void ForEachBallIn(const GroupRec& g, const Vector3& qMin, const Vector3& qMax, F&& fn) const {
        const btDbvt* tree = g.compound->getDynamicAabbTree();
        if (!tree || !tree->m_root) return;
        stack.clear();
        stack.push_back(tree->m_root);
        while (!stack.empty()) {
            const btDbvtNode* node = stack.back();
            stack.pop_back();
            if (!AabbOverlap(node->volume.Mins(), node->volume.Maxs(), qMin, qMax)) continue;
            if (node->isleaf()) {
                const GroupChild& ball = g.children[node->dataAsInt];
                if (ball.id != kNoId) fn(ball);
            } else {
                stack.push_back(node->childs[0]);
                stack.push_back(node->childs[1]);
            }
        }
    }

    void GroupVsShape(const GroupRec& g, ColliderId other) {
        const ColliderRec& oc = Col(other);
        const int otherLayer = oc.desc.layer;
        if (!(g.layerBits & layers.Mask(otherLayer))) return;
        ShapeSpec shape;
        Pose pose;
        WorldShape(oc, shape, pose);
        const Pose rel = g.inverse * pose;
        Vector3 qMin, qMax;
        geometry::ShapeBounds(shape, rel, qMin, qMax);
        ForEachBallIn(g, qMin, qMax, [&](const GroupChild& ball) {
            if (!layers.Collides(ball.layer, otherLayer)) return;
            if (geometry::SphereOverlapsShape(ball.center, ball.radius, shape, rel)) Touch(ball.id, other, true);
        });
    }

    void GroupVsObject(GroupId gid, const btCollisionObject* other) {
        const GroupRec& g = Group(gid);
        ForEachCollider(other, [&](ColliderId c) { GroupVsShape(g, c); });
    }

    void GroupVsGroup(GroupId aId, GroupId bId) {
        const GroupRec* a = &Group(aId);
        const GroupRec* b = &Group(bId);
        if (a->count > b->count) std::swap(a, b);
        const Pose aToB = b->inverse * a->pose;
        std::vector<std::pair<ColliderId, ColliderId>> touching;
        for (const GroupChild& ball : a->children) {
            if (ball.id == kNoId || !(b->collideMask & LayerMask::Bit(ball.layer))) continue;
            const Vector3 c = aToB.Apply(ball.center);
            ForEachBallIn(*b, c - Vector3(ball.radius), c + Vector3(ball.radius), [&](const GroupChild& other) {
                if (!layers.Collides(ball.layer, other.layer)) return;
                const float r = ball.radius + other.radius;
                if (glm::dot(c - other.center, c - other.center) < r * r) touching.emplace_back(ball.id, other.id);
            });
        }
        for (const auto& [x, y] : touching) Touch(x, y, true);
    }

    bool CollidersOverlap(ColliderId a, ColliderId b) const {
        ShapeSpec sa, sb;
        Pose pa, pb;
        WorldShape(Col(a), sa, pa);
        WorldShape(Col(b), sb, pb);
        return geometry::ShapesOverlap(sa, pa, sb, pb);
    }

    void PrimitivePair(const btCollisionObject* o0, const btCollisionObject* o1) {
        ForEachCollider(o0, [&](ColliderId a) {
            ForEachCollider(o1, [&](ColliderId b) {
                if (!Col(a).desc.isTrigger && !Col(b).desc.isTrigger) return;
                if (!layers.Collides(Col(a).desc.layer, Col(b).desc.layer)) return;
                if (CollidersOverlap(a, b)) Touch(a, b, true);
            });
        });
    }

    // ---- joints ------------------------------------------------------------------------------

    bool JointBodiesReady(const JointRec& j) const {
        if (!Body(j.desc.body).inWorld) return false;
        return j.desc.connected == kNoId || Body(j.desc.connected).inWorld;
    }

    void UpdateJointInWorld(JointId id) {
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

    btTransform FrameInB(const JointRec& j) const {
        return ToBt(Pose{-Body(j.desc.body).com, {1, 0, 0, 0}} * j.desc.frame);
    }
    btTransform FrameInA(const JointRec& j) const {
        if (j.desc.connected == kNoId) return ToBt(j.frameA);
        return ToBt(Pose{-Body(j.desc.connected).com, {1, 0, 0, 0}} * j.frameA);
    }

    void RefreshJointFrames(JointId id) {
        JointRec& j = joints[id];
        if (j.live) j.constraint->setFrames(FrameInA(j), FrameInB(j));
    }

    void ApplyJointMotor(JointRec& j) {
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

    void ApplyJointTarget(JointRec& j) {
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
};

// ------------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

// ---- bodies --------------------------------------------------------------------------------------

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
    const bool refile = desc.layer != b.desc.layer;
    const bool reshape = desc.mass != b.desc.mass || desc.isKinematic != b.desc.isKinematic ||
                         desc.automaticCenterOfMass != b.desc.automaticCenterOfMass ||
                         desc.centerOfMass != b.desc.centerOfMass;
    b.desc = desc;
    if (reshape) {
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
            rb.applyTorque(rb.getInvInertiaTensorWorld().inverse() * t);
            break;
        case ForceMode::VelocityChange:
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

// ---- groups --------------------------------------------------------------------------------------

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
    SetGroupPose(id, pose);
    return id;
}

void PhysicsWorld::DestroyGroup(GroupId id) {
    Impl& w = *impl_;
    Impl::GroupRec& g = w.Group(id);
    assert(g.count == 0 && "a group goes only when its balls have left");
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

// ---- colliders -----------------------------------------------------------------------------------

ColliderId PhysicsWorld::CreateCollider(const ColliderDesc& desc) {
    Impl& w = *impl_;
    if (desc.body != kNoId && !(desc.body < w.bodies.size() && w.bodies[desc.body].live)) return kNoId;
    if (desc.group != kNoId && !(desc.group < w.groups.size() && w.groups[desc.group].live)) return kNoId;
    const ColliderId id = Impl::Allocate(w.colliders, w.freeColliders);
    Impl::ColliderRec& c = w.colliders[id];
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
            g.compound->updateChildTransform(c.child, btTransform(btQuaternion::getIdentity(), ToBt(pose.position)),
                                             false);
            g.boundsDirty = true;
            w.MarkGroupDirty(c.desc.group);
            break;
        }
        case Impl::Placement::BodyChild:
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
                w.world->removeCollisionObject(c.object.get());
                w.AddLooseToWorld(c);
            }
            break;
        case Impl::Placement::GroupChild: {
            Impl::GroupRec& g = w.Group(c.desc.group);
            g.children[c.child].layer = layer;
            bool recount = false;
            if (old >= 0 && old < 32 && --g.layerCount[old] == 0) recount = true;
            if (layer >= 0 && layer < 32 && g.layerCount[layer]++ == 0) recount = true;
            if (recount) {
                w.RecountGroupLayers(g);
                w.MarkGroupDirty(c.desc.group);
            }
            break;
        }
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
    return id < impl_->colliders.size() && impl_->colliders[id].placement != Impl::Placement::Free;
}

void PhysicsWorld::ColliderWorldShape(ColliderId id, ShapeSpec& shape, Pose& pose) const {
    impl_->Flush();
    impl_->WorldShape(impl_->Col(id), shape, pose);
}

// ---- joints --------------------------------------------------------------------------------------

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

// ---- simulation ----------------------------------------------------------------------------------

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

// ---- queries -------------------------------------------------------------------------------------

namespace {

// Collects ray hits from the broadphase's candidates with exact tests; in closest mode the
// search shortens as hits come in.
struct RayQuery : btBroadphaseRayCallback {
    const PhysicsWorld::Impl& w;
    Vector3 origin, dir;
    float maxDistance;
    std::uint32_t mask;
    std::vector<RayHit>* all;  // null: closest only
    RayHit best;
    bool found = false;

    RayQuery(const PhysicsWorld::Impl& world, const Vector3& o, const Vector3& d, float maxD, std::uint32_t m,
             std::vector<RayHit>* out)
        : w(world), origin(o), dir(d), maxDistance(maxD), mask(m), all(out) {
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = d[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / d[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = maxD;
    }

    float Limit() const { return all ? maxDistance : (found ? best.distance : maxDistance); }

    void Offer(ColliderId id, float t, const Vector3& normal) {
        if (t < 0 || t > Limit()) return;
        if (!all && found && t == best.distance && id > best.collider) return;  // ties: the lower id, always
        RayHit hit{id, t, origin + t * dir, normal};
        if (all) {
            all->push_back(hit);
        } else {
            best = hit;
            found = true;
        }
    }

    void TestCollider(ColliderId id) {
        const auto& c = w.Col(id);
        if (!(mask & LayerMask::Bit(c.desc.layer))) return;
        ShapeSpec shape;
        Pose pose;
        w.WorldShape(c, shape, pose);
        Vector3 normal;
        const float t = geometry::RayShape(origin, dir, shape, pose, &normal);
        Offer(id, t, normal);
    }

    void TestGroup(const PhysicsWorld::Impl::GroupRec& g) {
        if (!(g.layerBits & mask)) return;
        const btDbvt* tree = g.compound->getDynamicAabbTree();
        if (!tree || !tree->m_root) return;
        const Vector3 o = g.inverse.Apply(origin);
        const Vector3 d = g.inverse.rotation * dir;
        const Vector3 inv = InverseDirection(d);
        auto& stack = w.stack;
        stack.clear();
        if (RayAabb(o, inv, tree->m_root->volume.Mins(), tree->m_root->volume.Maxs(), Limit()) >= 0)
            stack.push_back(tree->m_root);
        while (!stack.empty()) {
            const btDbvtNode* node = stack.back();
            stack.pop_back();
            if (node->isleaf()) {
                const auto& ball = g.children[node->dataAsInt];
                if (ball.id == kNoId || !(mask & LayerMask::Bit(ball.layer))) continue;
                const float t = geometry::RaySphere(o, d, ball.center, ball.radius);
                if (t < 0 || t > Limit()) continue;
                const Vector3 local = o + t * d - ball.center;
                Offer(ball.id, t, g.pose.rotation * (local / ball.radius));
                continue;
            }
            // Nearer child last, so it is searched first and shortens the search for the other.
            const float limit = Limit();
            const float t0 = RayAabb(o, inv, node->childs[0]->volume.Mins(), node->childs[0]->volume.Maxs(), limit);
            const float t1 = RayAabb(o, inv, node->childs[1]->volume.Mins(), node->childs[1]->volume.Maxs(), limit);
            if (t0 >= 0 && t1 >= 0) {
                stack.push_back(t0 < t1 ? node->childs[1] : node->childs[0]);
                stack.push_back(t0 < t1 ? node->childs[0] : node->childs[1]);
            } else if (t0 >= 0) {
                stack.push_back(node->childs[0]);
            } else if (t1 >= 0) {
                stack.push_back(node->childs[1]);
            }
        }
    }

    bool process(const btBroadphaseProxy* proxy) override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == kGroup) {
            TestGroup(w.Group(static_cast<GroupId>(o->getUserIndex2())));
        } else {
            w.ForEachCollider(o, [this](ColliderId c) { TestCollider(c); });
        }
        return true;
    }
};

struct SphereQuery : btBroadphaseAabbCallback {
    const PhysicsWorld::Impl& w;
    Vector3 center;
    float radius;
    std::uint32_t mask;
    std::vector<ColliderId>& out;

    SphereQuery(const PhysicsWorld::Impl& world, const Vector3& c, float r, std::uint32_t m, std::vector<ColliderId>& o)
        : w(world), center(c), radius(r), mask(m), out(o) {}

    void TestCollider(ColliderId id) {
        const auto& c = w.Col(id);
        if (!(mask & LayerMask::Bit(c.desc.layer))) return;
        ShapeSpec shape;
        Pose pose;
        w.WorldShape(c, shape, pose);
        if (geometry::SphereOverlapsShape(center, radius, shape, pose)) out.push_back(id);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() != kGroup) {
            w.ForEachCollider(o, [this](ColliderId c) { TestCollider(c); });
            return true;
        }
        const auto& g = w.Group(static_cast<GroupId>(o->getUserIndex2()));
        if (!(g.layerBits & mask)) return true;
        const Vector3 c = g.inverse.Apply(center);
        w.ForEachBallIn(g, c - Vector3(radius), c + Vector3(radius), [&](const auto& ball) {
            if (!(mask & LayerMask::Bit(ball.layer))) return;
            const float r = radius + ball.radius;
            if (glm::dot(c - ball.center, c - ball.center) < r * r) out.push_back(ball.id);
        });
        return true;
    }
};

constexpr float kLongestRay = 1e5f;  // an "endless" ray still needs an end for the broadphase

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t layerMask,
                           RayHit& hit) const {
    const float len = glm::length(direction);
    if (!(len > 0) || !(maxDistance >= 0) || layerMask == 0) return false;
    impl_->Flush();
    const Vector3 dir = direction / len;
    const float maxD = std::min(maxDistance, kLongestRay);
    RayQuery query(*impl_, origin, dir, maxD, layerMask, nullptr);
    impl_->broadphase.rayTest(ToBt(origin), ToBt(origin + dir * maxD), query);
    if (query.found) hit = query.best;
    return query.found;
}

int PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                             std::uint32_t layerMask, std::vector<RayHit>& hits) const {
    hits.clear();
    const float len = glm::length(direction);
    if (!(len > 0) || !(maxDistance >= 0) || layerMask == 0) return 0;
    impl_->Flush();
    const Vector3 dir = direction / len;
    const float maxD = std::min(maxDistance, kLongestRay);
    RayQuery query(*impl_, origin, dir, maxD, layerMask, &hits);
    impl_->broadphase.rayTest(ToBt(origin), ToBt(origin + dir * maxD), query);
    std::sort(hits.begin(), hits.end(), [](const RayHit& a, const RayHit& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.collider < b.collider;
    });
    return static_cast<int>(hits.size());
}

int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask,
                                std::vector<ColliderId>& colliders) const {
    colliders.clear();
    if (!(radius > 0) || layerMask == 0) return 0;
    impl_->Flush();
    SphereQuery query(*impl_, center, radius, layerMask, colliders);
    impl_->broadphase.aabbTest(ToBt(center - Vector3(radius)), ToBt(center + Vector3(radius)), query);
    // Nearest centre first; the order is the same whatever the broadphase's tree looks like.
    std::vector<std::pair<float, ColliderId>> keyed;
    keyed.reserve(colliders.size());
    for (ColliderId id : colliders) {
        ShapeSpec shape;
        Pose pose;
        impl_->WorldShape(impl_->Col(id), shape, pose);
        keyed.emplace_back(glm::dot(pose.position - center, pose.position - center), id);
    }
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < keyed.size(); ++i) colliders[i] = keyed[i].second;
    return static_cast<int>(colliders.size());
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
