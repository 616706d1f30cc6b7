// The physics world's insides, shared by its source files and private to them: the records behind
// the ids, the Bullet objects they own, and the one Impl that holds them all. Each group of members
// below names the file that defines it; small lookups and the ball-tree walk stay inline here,
// because every part calls them in its inner loops.
#pragma once

// Only the Bullet headers the records need: btBulletDynamicsCommon.h would cost every file of the
// world half a second more to compile.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <array>
#include <cassert>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/physics/collision_matrix.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace physics_world_local {

inline btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
inline btTransform ToBt(const Pose& p) {
    return btTransform(ToBt(p.rotation), ToBt(p.position));
}
inline Pose FromBt(const btTransform& t) {
    return {FromBt(t.getOrigin()), FromBt(t.getRotation())};
}

// What a Bullet object stands for, kept in its user index (the id goes in user index 2).
enum ObjectKind : int { kLooseCollider = 1, kBody = 2, kGroup = 3 };

inline bool AabbOverlap(const btVector3& mn, const btVector3& mx, const Vector3& qMin, const Vector3& qMax) {
    return mn.x() <= qMax.x && mx.x() >= qMin.x && mn.y() <= qMax.y && mx.y() >= qMin.y && mn.z() <= qMax.z &&
           mx.z() >= qMin.z;
}

}  // namespace physics_world_local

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

    // Bullet's near phase calls back into OnPair for every broadphase pair.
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

    // Records by id, each with its free list of ids to reuse (a collider's generation tells a new
    // holder of its id from an old one).
    std::vector<ColliderRec> colliders;
    std::vector<ColliderId> freeColliders;
    std::vector<BodyRec> bodies;
    std::vector<BodyId> freeBodies;
    std::vector<GroupRec> groups;
    std::vector<GroupId> freeGroups;
    std::vector<JointRec> joints;
    std::vector<JointId> freeJoints;
    std::map<float, std::unique_ptr<btSphereShape>> ballShapes;  // one shared shape per radius
    // What Flush brings up to date before the next step or query.
    std::vector<GroupId> dirtyGroups;
    std::vector<BodyId> dirtyBodies;

    // Pairs and the step's contacts (physics_world_pairs.cpp).
    std::vector<PairState> pairs;
    std::unordered_map<std::uint64_t, std::uint32_t> pairIndex;
    std::vector<Vector3> velocityBefore;  // per body, at the start of the step
    std::vector<TriggerEvent> triggerEvents;
    std::vector<CollisionEvent> collisionEvents;
    std::uint64_t step = 0;  // steps taken; a pair met in this step holds it in lastStep

    std::uint32_t layerRevision = 0;               // the layer matrix's revision the filters were made from
    mutable std::vector<const btDbvtNode*> stack;  // the ball-tree walks' work list

    const CollisionMatrix& layers = CollisionMatrix::Instance();

    // ---- the world and its step (physics_world.cpp) -------------------------------------------

    Impl();
    ~Impl();
    /// Brings Bullet up to date before a step or a query: layers, bodies' shapes, groups.
    void Flush();

    // ---- lookups ------------------------------------------------------------------------------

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

    // Calls fn(collider) for each collider an object stands for (a loose one or a body's).
    template <typename F>
    void ForEachCollider(const btCollisionObject* o, F&& fn) const {
        if (o->getUserIndex() == physics_world_local::kLooseCollider) {
            fn(static_cast<ColliderId>(o->getUserIndex2()));
        } else if (o->getUserIndex() == physics_world_local::kBody) {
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
            if (!physics_world_local::AabbOverlap(node->volume.Mins(), node->volume.Maxs(), qMin, qMax)) continue;
            if (node->isleaf()) {
                const GroupChild& ball = g.children[node->dataAsInt];
                if (ball.id != kNoId) fn(ball);
            } else {
                stack.push_back(node->childs[0]);
                stack.push_back(node->childs[1]);
            }
        }
    }

    // ---- bodies (physics_world_bodies.cpp) ----------------------------------------------------

    Pose BodyBulletPose(const BodyRec& b) const { return physics_world_local::FromBt(b.body->getWorldTransform()); }
    Pose BodyObjectPose(const BodyRec& b) const { return BodyBulletPose(b) * Pose{-b.com, {1, 0, 0, 0}}; }
    /// A body forces act on, woken for them; null for a kinematic one.
    btRigidBody* Dynamic(BodyId id);
    void ApplyBodySettings(BodyRec& b);
    /// Rebuilds the compound of a body from its colliders, with the centre of mass, mass and
    /// inertia that follow from them; the btRigidBody itself (and so its joints) stays.
    void RebuildBody(BodyId id, const Pose* initialPose = nullptr);
    void AddBodyToWorld(BodyId id);
    void RemoveBodyFromWorld(BodyRec& b);
    void FlushBodies();
    void MarkBodyDirty(BodyId id);

    // ---- colliders (physics_world_colliders.cpp) ----------------------------------------------

    void Place(ColliderId id);
    void Unplace(ColliderId id);
    /// The world pose and shape of any placed collider, as the exact tests use them.
    void WorldShape(const ColliderRec& c, ShapeSpec& shape, Pose& pose) const;

    // ---- ball groups (physics_world_groups.cpp) -----------------------------------------------

    btSphereShape* BallShape(float radius);
    void MarkGroupDirty(GroupId id);
    void AddGroupChild(GroupId gid, ColliderId cid);
    void RemoveGroupChild(GroupId gid, ColliderId cid);
    void FlushGroups();

    // ---- filtering: what is filed with which layers, and which pairs meet (physics_world_filter.cpp)

    /// Files a body in Bullet with its layer's filter (a body without colliders meets nothing).
    void FileBody(BodyRec& b);
    void FileGroup(GroupRec& g);
    void AddLooseToWorld(ColliderRec& c);
    /// A group's filter from the layers of the balls in it.
    void RecountGroupLayers(GroupRec& g);
    /// A changed layer matrix: every object is filed again with its new filter.
    void RefilterAll();
    int ObjectLayerFor(const btCollisionObject* o) const;
    bool IsTriggerObject(const btCollisionObject* o) const;
    bool IsDynamicBody(const btCollisionObject* o) const;
    BodyId BodyOf(const btCollisionObject* o) const;
    BodyId IgnoredBodyOf(const btCollisionObject* o) const;
    /// Bullet's near callback: drops pairs that never meet, sends solid pairs to Bullet's narrow
    /// phase and trigger pairs to the exact tests.
    void OnPair(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info);

    // ---- trigger overlaps, tested exactly (physics_world_triggers.cpp) ------------------------

    void GroupVsShape(const GroupRec& g, ColliderId other);
    void GroupVsObject(GroupId gid, const btCollisionObject* other);
    void GroupVsGroup(GroupId aId, GroupId bId);
    bool CollidersOverlap(ColliderId a, ColliderId b) const;
    void PrimitivePair(const btCollisionObject* o0, const btCollisionObject* o1);

    // ---- pairs and contacts (physics_world_pairs.cpp) -----------------------------------------

    /// A pair overlapping in this step; returns true when it is new (an enter).
    bool Touch(ColliderId a, ColliderId b, bool trigger);
    /// Pairs not met in this step end (trigger exits).
    void SweepPairs();
    ColliderId ColliderOfContact(const btCollisionObject* o, int childIndex) const;
    /// The velocity a body met the other with: before this step's solver took it away.
    Vector3 VelocityOf(const btCollisionObject* o) const;
    /// Collision enters from Bullet's contact manifolds.
    void ScanManifolds();

    // ---- joints (physics_world_joints.cpp) ----------------------------------------------------

    bool JointBodiesReady(const JointRec& j) const;
    void UpdateJointInWorld(JointId id);
    btTransform FrameInB(const JointRec& j) const;
    btTransform FrameInA(const JointRec& j) const;
    void RefreshJointFrames(JointId id);
    void ApplyJointMotor(JointRec& j);
    void ApplyJointTarget(JointRec& j);
};

}  // namespace engine
