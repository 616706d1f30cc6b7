// Physics as game code uses it: ray casts and overlaps by layer mask (LayerMask::GetMask), the layer-collision matrix,
// gravity, and the fixed step. The world steps at 1/60 s during the frame's fixed-update stage
// (accumulated from scaled time, at most four steps a frame); after each step, trigger enter/exit
// and collision enter reach the active, enabled behaviours of both colliders' objects (and of their
// bodies' objects), a pair that stays in contact reporting once. A collider switched off while in
// contact reports no exit; switched on again inside, it enters again.
//
// Queries see transforms as of the last step (and colliders added or changed since); call
// SyncTransforms to make them see objects moved since.
#pragma once

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision_matrix.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/layers.h"

namespace engine {

class GameObject;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;  ///< the exact collider hit (one ball of a doll)
    Vector3 point{0};
    Vector3 normal{0};   ///< outward surface normal at point
    float distance = 0;  ///< metres from the ray's origin

    Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
    Transform* transform() const { return collider ? collider->transform() : nullptr; }
};

struct ContactPoint {
    Vector3 point{0};
    Vector3 normal{0};     ///< unit, from the other collider towards this one
    float separation = 0;  ///< negative: how deep they interpenetrate
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// What OnCollisionEnter receives, seen from the receiving object.
struct Collision {
    Collider* collider = nullptr;  ///< the other collider
    Collider* thisCollider = nullptr;
    Rigidbody* rigidbody = nullptr;    ///< the other collider's body, if any
    GameObject* gameObject = nullptr;  ///< the other collider's object
    Transform* transform = nullptr;
    Vector3 relativeVelocity{0};  ///< this body's velocity minus the other's, m/s
    std::vector<ContactPoint> contacts;
};

class Physics {
public:
    static constexpr std::uint32_t AllLayers = LayerMask::Everything;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    /// Closest collider on the ray within maxDistance on the mask's layers (triggers included).
    /// A ray that starts inside a collider does not hit that collider.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        std::uint32_t layerMask = AllLayers);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                        std::uint32_t layerMask = AllLayers);
    /// Every collider along the segment, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                              std::uint32_t layerMask = AllLayers);
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = kInfinity, std::uint32_t layerMask = AllLayers);
    /// Colliders on the mask's layers that interpenetrate the sphere, nearest centre first.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                                std::uint32_t layerMask = AllLayers);

    /// The layer-collision matrix (symmetric): ignore = true keeps the two layers apart.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    /// Metres per second², (0, −9.81, 0) by default.
    static Vector3 gravity();
    static void SetGravity(const Vector3& g);

    /// Push every transform into the world now, so queries see objects moved since the last step.
    static void SyncTransforms();
    /// One fixed step now, with its callbacks (tests and tools; the frame steps by itself).
    static void Simulate(float seconds = PhysicsWorld::kFixedStep);
    /// Steps taken since start-up.
    static std::uint64_t stepCount();
    /// CPU milliseconds the last frame's fixed steps took, callbacks included (0 without a step).
    static double lastFrameStepMs();

    /// Work that must run before every fixed step (a puppet setting its motor targets), in the
    /// order added. Returns a handle for RemoveFixedStepHook.
    static int AddFixedStepHook(std::string name, std::function<void()> hook);
    static void RemoveFixedStepHook(int handle);

    /// The world underneath, for engine code (the benchmark, the puppet's diagnostics).
    static PhysicsWorld& World();

    /// Layers, matrix and gravity back to their defaults and the step clock emptied (tests).
    /// Components that still exist keep their places.
    static void ResetForTests();
};

}  // namespace engine
