// PhysicsSystem: the bridge between the scene and the physics world. It places colliders,
// bodies and joints in the world, pushes moved transforms in before each step and pulls dynamic
// bodies' poses out after it, runs the fixed steps from the frame and delivers contact events.
// Private to engine/physics.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/hook_list.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"

namespace engine {

class PhysicsSystem {
public:
    static PhysicsSystem& Get();

    PhysicsWorld& world() { return world_; }

    // Components tell the system what happened to them.
    void Request(Collider* c);  // (re)place before the next step or query
    void Detach(Collider* c);   // out of the world at once
    void Forget(Collider* c);   // being destroyed
    void Request(Rigidbody* b);
    void Forget(Rigidbody* b);
    void Request(ConfigurableJoint* j);
    void Forget(ConfigurableJoint* j);

    /// Builds everything requested. Cheap when nothing is.
    void FlushPending();
    /// Pushes moved transforms; with members, also each ball's own transform.
    void SyncTransforms(bool members);

    /// One fixed step: hooks, transforms in, step, bodies out, callbacks.
    void StepOnce(float dt);
    /// The frame's fixed-update stage.
    void RunFixedUpdate();

    int AddHook(std::string name, std::function<void()> hook);
    void RemoveHook(int handle);
    void ResetClock() { accumulator_ = 0; }
    double lastFrameStepMs() const { return lastFrameStepMs_; }

private:
    PhysicsSystem();

    struct Member {
        Collider* collider;
        Transform* transform;
        GameObject* object;
        Vector3 center;  // in the group's frame
        float radius;
        int layer;
        // The ball's own placement when last read: comparing it is much cheaper than working the
        // ball out again, and it changes far less often than its parent moves.
        Vector3 localPosition;
        Quaternion localRotation;
        Vector3 localScale;
    };
    struct Group {
        GroupId id = kNoId;
        Ref<Transform> parentRef;
        Transform* parent = nullptr;
        std::uint64_t parentKey = 0;  // the parent's instance id (never reused)
        std::uint64_t parentStamp = 0;
        Vector3 parentScale{1};
        BodyId ignoreBody = kNoId;
        std::vector<Member> members;
    };
    void Place(Collider* c);
    void PlaceBall(Collider* c, const ShapeSpec& shape);
    void Unplace(Collider* c);
    void PlaceBody(Rigidbody* b);
    void PlaceJoint(ConfigurableJoint* j);
    void UnplaceJoint(ConfigurableJoint* j);
    ColliderDesc LooseDesc(Collider* c, const ShapeSpec& shape) const;
    bool BallShape(const Member& m, const Group& g, Vector3& center, float& radius) const;
    void RemoveMember(Group& g, std::uint32_t index);
    void SyncGroup(std::uint32_t index, bool members);
    void SyncLoose(Collider* c);
    void PushBodies();
    void PullBodies();
    void Deliver();
    BodyId BodyAbove(const Transform* t) const;
    template <typename T>
    static void SwapRemove(std::vector<T*>& list, std::uint32_t& index);
    template <typename T>
    static void Enqueue(std::vector<Ref<T>>& pending, T* item);
    template <typename T, typename PlaceFn>
    bool Drain(std::vector<Ref<T>>& pending, PlaceFn place);

    PhysicsWorld world_;
    std::vector<Ref<Collider>> pendingColliders_;
    std::vector<Ref<Rigidbody>> pendingBodies_;
    std::vector<Ref<ConfigurableJoint>> pendingJoints_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> loose_;
    std::vector<Group> groups_;
    std::vector<std::uint32_t> freeGroups_;
    std::unordered_map<std::uint64_t, std::uint32_t> groupByParent_;
    HookList<> hooks_;
    double accumulator_ = 0;
    double lastFrameStepMs_ = 0;
    bool stepping_ = false;

    // Reused between steps so delivery allocates nothing per frame.
    struct PendingTrigger {
        Ref<Collider> a, b;
        bool enter;
    };
    struct PendingCollision {
        Ref<Collider> a, b;
        CollisionEvent event;
    };
    std::vector<PendingTrigger> triggers_;
    std::vector<PendingCollision> collisions_;
    /// Bodies to pull this step with their depth in the hierarchy and their place in bodies_.
    struct PullEntry {
        Rigidbody* body;
        int depth;
        int order;
    };
    std::vector<PullEntry> pullOrder_;
};

}  // namespace engine
