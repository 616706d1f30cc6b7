// The physics world underneath the components: Bullet's dynamics world with our bodies, colliders,
// ball groups and joints, stepped in fixed steps, answering exact queries and reporting trigger
// and collision contacts per pair. It knows nothing of the scene: the components in this folder
// map game objects onto it.
//
// Ball groups: thousands of small sphere triggers that move with one parent are the children of
// one btCompoundShape on a kinematic no-response object (one broadphase entry per group, one AABB
// tree over its balls). A ball is found again by its child slot; a freed slot stays in the
// compound, flagged off, and is reused by the next ball that joins.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/physics/geometry.h"

namespace engine {

using ColliderId = std::uint32_t;
using BodyId = std::uint32_t;
using GroupId = std::uint32_t;
using JointId = std::uint32_t;
constexpr std::uint32_t kNoId = ~0u;

/// How a force argument is read (as in AddForce).
enum class ForceMode : std::uint8_t {
    Force,           ///< newtons, spread over the next step
    Acceleration,    ///< metres per second², mass ignored
    Impulse,         ///< newton-seconds, at once
    VelocityChange,  ///< metres per second, at once, mass ignored
};

struct BodyDesc {
    float mass = 1;  ///< kilograms, > 0 (ignored while kinematic)
    float drag = 0;  ///< per second; speed falls by e^−drag each second
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;  ///< moved by its transform, never by forces
    int layer = 0;
    /// Centre of mass in the object's frame; by default the volume-weighted centre of its colliders.
    bool automaticCenterOfMass = true;
    Vector3 centerOfMass{0};
};

struct ColliderDesc {
    ShapeSpec shape;
    bool isTrigger = false;
    int layer = 0;
    std::uint64_t user = 0;  ///< the owner's tag, handed back in hits and events
    /// A solid collider of this body (its compound child). Triggers never join a body.
    BodyId body = kNoId;
    /// A sphere trigger of this ball group.
    GroupId group = kNoId;
    /// A follower placed under this body's object never touches that body.
    BodyId ignoreBody = kNoId;
    /// World pose for a collider of its own; pose in the body's object frame for a body's
    /// collider; position in the group's frame for a ball (its rotation is unused).
    Pose pose;
};

struct RayHit {
    ColliderId collider = kNoId;
    float distance = 0;  ///< metres from the ray origin
    Vector3 point{0};
    Vector3 normal{0};  ///< outward surface normal at point
};

struct TriggerEvent {
    ColliderId a = kNoId, b = kNoId;
    bool enter = true;  ///< false: the pair stopped overlapping
};

struct ContactInfo {
    Vector3 point{0};      ///< world point on b's surface
    Vector3 normal{0};     ///< unit, from b towards a
    float separation = 0;  ///< negative: penetration depth
};

struct CollisionEvent {
    ColliderId a = kNoId, b = kNoId;
    Vector3 relativeVelocity{0};  ///< velocity of a minus velocity of b, m/s
    int contactCount = 0;
    ContactInfo contacts[4];
};

struct JointDesc {
    BodyId body = kNoId;       ///< the body that moves (the child)
    BodyId connected = kNoId;  ///< the body it hangs from; kNoId anchors it to the world
    /// Joint frame in the body's object frame: position = anchor, rotation = joint axes
    /// (x = primary axis, y = secondary axis, z = their cross product).
    Pose frame;
    /// Angular limits per joint axis in radians; lower > upper frees an axis, lower == upper locks
    /// it. Angles: the body's joint frame turns by x about the x axis, then y about y, then z
    /// about z (axes of the connected frame; rotation = Rz · Ry · Rx), positive counter-clockwise
    /// looking down the axis. y is the middle axis, where the angles fold at ±π/2: give it the
    /// narrowest range.
    Vector3 angularLower{-0.5f};
    Vector3 angularUpper{0.5f};
    bool motor = false;   ///< drive the angles towards the target rotation
    float maxTorque = 0;  ///< newton-metres per axis
    float maxSpeed = 10;  ///< radians per second the motor turns at most
};

class PhysicsWorld {
public:
    static constexpr float kFixedStep = 1.0f / 60.0f;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // ---- Bodies -------------------------------------------------------------------------
    BodyId CreateBody(const BodyDesc& desc, const Pose& objectPose, std::uint64_t user = 0);
    void SetBodyDesc(BodyId body, const BodyDesc& desc);
    void DestroyBody(BodyId body);  ///< its colliders become loose (must be re-placed by the caller)
    /// Out of the simulation (and of every query) while disabled; joints on it rest too.
    void SetBodyEnabled(BodyId body, bool enabled);
    /// The body's object-frame pose as simulated.
    Pose BodyPose(BodyId body) const;
    /// Dynamic: teleport (velocity kept). Kinematic: where the next step moves it.
    void SetBodyPose(BodyId body, const Pose& objectPose);
    Vector3 BodyVelocity(BodyId body) const;
    void SetBodyVelocity(BodyId body, const Vector3& v);
    Vector3 BodyAngularVelocity(BodyId body) const;
    void SetBodyAngularVelocity(BodyId body, const Vector3& w);
    Vector3 BodyCenterOfMass(BodyId body) const;  ///< world
    void AddForce(BodyId body, const Vector3& force, ForceMode mode);
    /// The force acts at a world point: applyForce(F, point − centre of mass), then the body wakes.
    void AddForceAtPosition(BodyId body, const Vector3& force, const Vector3& point, ForceMode mode);
    void AddTorque(BodyId body, const Vector3& torque, ForceMode mode);
    bool BodySleeping(BodyId body) const;
    void WakeBody(BodyId body);
    std::uint64_t BodyUser(BodyId body) const;

    // ---- Ball groups ----------------------------------------------------------------------
    /// A group of sphere triggers posed together; ignoreBody as in ColliderDesc.
    GroupId CreateGroup(const Pose& pose, BodyId ignoreBody = kNoId);
    /// Only an empty group can go.
    void DestroyGroup(GroupId group);
    void SetGroupPose(GroupId group, const Pose& pose);
    Pose GroupPose(GroupId group) const;
    int GroupSize(GroupId group) const;  ///< balls in it now

    // ---- Colliders ------------------------------------------------------------------------
    /// A collider; kNoId when the description cannot be used (the reason is logged by the caller's check).
    ColliderId CreateCollider(const ColliderDesc& desc);
    /// Re-place a collider keeping its identity (pairs in progress continue).
    void UpdateCollider(ColliderId collider, const ColliderDesc& desc);
    /// Fast path for a moved collider (its pose as ColliderDesc::pose describes).
    void SetColliderPose(ColliderId collider, const Pose& pose);
    void SetColliderLayer(ColliderId collider, int layer);
    void DestroyCollider(ColliderId collider);
    const ColliderDesc& Collider(ColliderId collider) const;
    bool ColliderAlive(ColliderId collider) const;
    /// The collider's shape and world pose as the queries see it.
    void ColliderWorldShape(ColliderId collider, ShapeSpec& shape, Pose& pose) const;

    // ---- Joints ---------------------------------------------------------------------------
    /// kNoId when a body is missing.
    JointId CreateJoint(const JointDesc& desc);
    void DestroyJoint(JointId joint);
    void SetJointLimits(JointId joint, const Vector3& lower, const Vector3& upper);
    void SetJointMotor(JointId joint, bool on, float maxTorque, float maxSpeed);
    /// Target rotation of the body relative to the connected body (the world when anchored):
    /// body.rotation = connected.rotation × target when the motors have reached it.
    void SetJointTarget(JointId joint, const Quaternion& targetLocalRotation);
    /// The joint's three angles now, radians, as JointDesc's limits count them.
    Vector3 JointAngles(JointId joint) const;

    // ---- Simulation -----------------------------------------------------------------------
    /// One step of dt seconds; afterwards triggerEvents() and collisionEvents() hold its contacts.
    void Step(float dt = kFixedStep);
    std::uint64_t stepCount() const;
    Vector3 gravity() const;
    void SetGravity(const Vector3& g);
    const std::vector<TriggerEvent>& triggerEvents() const;
    const std::vector<CollisionEvent>& collisionEvents() const;

    // ---- Queries (every layer bit set in layerMask counts; triggers included) ---------------
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t layerMask,
                 RayHit& hit) const;
    /// Every collider the ray passes, one hit each, nearest first. Returns the count.
    int RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t layerMask,
                   std::vector<RayHit>& hits) const;
    /// Colliders interpenetrating the sphere, nearest centre first. Returns the count.
    int OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask,
                      std::vector<ColliderId>& colliders) const;

    /// Counts for tests and reports.
    struct Stats {
        int bodies = 0, colliders = 0, groups = 0, joints = 0, bulletObjects = 0, activePairs = 0;
    };
    Stats stats() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
