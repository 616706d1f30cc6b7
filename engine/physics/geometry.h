// Collider shapes in world units and the exact tests the physics queries answer with: rays against
// spheres, boxes and capsules, and spheres against each shape. Bullet's own ray answers are off by
// about a centimetre, which picks the wrong one of a doll's small balls, so results come from here.
#pragma once

#include <cstdint>

#include "engine/base/math.h"

namespace engine {

enum class ShapeKind : std::uint8_t { Sphere, Box, Capsule };

/// A collider's shape with its object's scale applied, in its own frame (centred on the origin).
struct ShapeSpec {
    ShapeKind kind = ShapeKind::Sphere;
    float radius = 0.5f;        ///< metres; sphere and capsule
    Vector3 halfExtents{0.5f};  ///< metres; box
    float height = 2.0f;        ///< metres end to end, caps included; capsule
    int axis = 1;               ///< capsule axis: 0 = x, 1 = y, 2 = z

    /// Half the length of a capsule's straight part (0 when the caps meet).
    float HalfSegment() const;
    bool operator==(const ShapeSpec&) const = default;
};

/// A rigid placement: rotate, then translate.
struct Pose {
    Vector3 position{0};
    Quaternion rotation{1, 0, 0, 0};

    Pose operator*(const Pose& local) const {
        return {position + rotation * local.position, rotation * local.rotation};
    }
    Vector3 Apply(const Vector3& p) const { return position + rotation * p; }
    Pose Inverse() const {
        const Quaternion inv = glm::conjugate(rotation);
        return {inv * -position, inv};
    }
};

namespace geometry {

/// Distance along the unit direction dir from origin to where the ray enters the sphere, or −1
/// on a miss. A ray that starts inside the sphere does not hit it.
float RaySphere(const Vector3& origin, const Vector3& dir, const Vector3& center, float radius);

/// As RaySphere for any shape placed at pose; normal (if given) receives the outward normal there.
float RayShape(const Vector3& origin, const Vector3& dir, const ShapeSpec& shape, const Pose& pose, Vector3* normal);

/// True when the sphere and the shape interpenetrate; touching surfaces do not count.
bool SphereOverlapsShape(const Vector3& center, float radius, const ShapeSpec& shape, const Pose& pose);

/// True when two placed shapes interpenetrate (exact for every pair of spheres, boxes and capsules).
bool ShapesOverlap(const ShapeSpec& a, const Pose& poseA, const ShapeSpec& b, const Pose& poseB);

/// Axis-aligned bounds of the shape placed at pose.
void ShapeBounds(const ShapeSpec& shape, const Pose& pose, Vector3& min, Vector3& max);

}  // namespace geometry
}  // namespace engine
