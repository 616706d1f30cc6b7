#include "engine/physics/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

Vector3 AxisVector(int axis) {
    Vector3 v(0);
    v[std::clamp(axis, 0, 2)] = 1;
    return v;
}

float Length2(const Vector3& v) {
    return glm::dot(v, v);
}

float RayBox(const Vector3& o, const Vector3& d, const Vector3& h, Vector3* normal) {
    if (std::fabs(o.x) < h.x && std::fabs(o.y) < h.y && std::fabs(o.z) < h.z) return -1;  // starts inside
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    int enterAxis = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (std::fabs(o[i]) > h[i]) return -1;
            continue;
        }
        float t1 = (-h[i] - o[i]) / d[i];
        float t2 = (h[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tEnter) {
            tEnter = t1;
            enterAxis = i;
        }
        tExit = std::min(tExit, t2);
        if (tEnter > tExit) return -1;
    }
    if (tEnter < 0) return -1;
    if (normal) {
        *normal = Vector3(0);
        (*normal)[enterAxis] = d[enterAxis] > 0 ? -1.0f : 1.0f;
    }
    return tEnter;
}

float RayCapsule(const Vector3& o, const Vector3& d, float halfSegment, float r, int axis, Vector3* normal) {
    const Vector3 a = AxisVector(axis);
    const Vector3 pa = -halfSegment * a;
    const Vector3 pb = halfSegment * a;
    // Starting inside: the origin is closer than r to the segment.
    const float along = std::clamp(glm::dot(o, a), -halfSegment, halfSegment);
    if (Length2(o - along * a) < r * r) return -1;

    // The capsule is the union of the finite cylinder and the two end spheres; the ray, starting
    // outside all three, enters the union where it enters the first of them.
    float best = -1;
    Vector3 bestCenter(0);
    bool bestOnBody = false;
    if (halfSegment > 0) {
        const Vector3 perpO = o - glm::dot(o, a) * a;
        const Vector3 perpD = d - glm::dot(d, a) * a;
        const float qa = Length2(perpD);
        if (qa > 1e-12f) {
            const float qb = glm::dot(perpO, perpD);
            const float qc = Length2(perpO) - r * r;
            const float disc = qb * qb - qa * qc;
            if (disc >= 0) {
                const float t = (-qb - std::sqrt(disc)) / qa;
                const float y = glm::dot(o + t * d, a);
                if (t >= 0 && y > -halfSegment && y < halfSegment) {
                    best = t;
                    bestCenter = y * a;
                    bestOnBody = true;
                }
            }
        }
    }
    for (const Vector3& c : {pa, pb}) {
        const float t = geometry::RaySphere(o, d, c, r);
        if (t >= 0 && (best < 0 || t < best)) {
            best = t;
            bestCenter = c;
            bestOnBody = false;
        }
    }
    if (best >= 0 && normal) {
        Vector3 n = o + best * d - bestCenter;
        if (bestOnBody) n -= glm::dot(n, a) * a;
        const float len = glm::length(n);
        *normal = len > 0 ? n / len : -d;
    }
    return best;
}

}  // namespace

float ShapeSpec::HalfSegment() const {
    return std::max(0.0f, height * 0.5f - radius);
}

namespace geometry {

float RaySphere(const Vector3& origin, const Vector3& dir, const Vector3& center, float radius) {
    const Vector3 m = origin - center;
    const float r2 = radius * radius;
    if (Length2(m) < r2) return -1;  // starts inside
    const float b = glm::dot(m, dir);
    if (b > 0) return -1;  // outside and pointing away
    // The miss distance from the ray's closest approach, not b² − c: a small ball seen from
    // metres away would lose every digit of it to cancellation.
    const Vector3 perpendicular = m - b * dir;
    const float disc = r2 - Length2(perpendicular);
    if (disc < 0) return -1;
    return std::max(0.0f, -b - std::sqrt(disc));
}

float RayShape(const Vector3& origin, const Vector3& dir, const ShapeSpec& shape, const Pose& pose, Vector3* normal) {
    if (shape.kind == ShapeKind::Sphere) {
        const float t = RaySphere(origin, dir, pose.position, shape.radius);
        if (t >= 0 && normal) {
            const Vector3 n = origin + t * dir - pose.position;
            const float len = glm::length(n);
            *normal = len > 0 ? n / len : -dir;
        }
        return t;
    }
    const Quaternion inv = glm::conjugate(pose.rotation);
    const Vector3 o = inv * (origin - pose.position);
    const Vector3 d = inv * dir;
    Vector3 localNormal(0);
    const float t = shape.kind == ShapeKind::Box
                        ? RayBox(o, d, shape.halfExtents, &localNormal)
                        : RayCapsule(o, d, shape.HalfSegment(), shape.radius, shape.axis, &localNormal);
    if (t >= 0 && normal) *normal = pose.rotation * localNormal;
    return t;
}

bool SphereOverlapsShape(const Vector3& center, float radius, const ShapeSpec& shape, const Pose& pose) {
    switch (shape.kind) {
        case ShapeKind::Sphere: {
            const float r = radius + shape.radius;
            return Length2(center - pose.position) < r * r;
        }
        case ShapeKind::Box: {
            const Vector3 c = glm::conjugate(pose.rotation) * (center - pose.position);
            const Vector3 q = glm::clamp(c, -shape.halfExtents, shape.halfExtents);
            return Length2(c - q) < radius * radius;
        }
        case ShapeKind::Capsule: {
            const Vector3 c = glm::conjugate(pose.rotation) * (center - pose.position);
            const Vector3 a = AxisVector(shape.axis);
            const float hs = shape.HalfSegment();
            const Vector3 q = std::clamp(glm::dot(c, a), -hs, hs) * a;
            const float r = radius + shape.radius;
            return Length2(c - q) < r * r;
        }
    }
    return false;
}

void ShapeBounds(const ShapeSpec& shape, const Pose& pose, Vector3& min, Vector3& max) {
    Vector3 extent(0);
    switch (shape.kind) {
        case ShapeKind::Sphere:
            extent = Vector3(shape.radius);
            break;
        case ShapeKind::Box: {
            const glm::mat3 r = glm::mat3_cast(pose.rotation);
            for (int i = 0; i < 3; ++i)
                extent[i] = std::fabs(r[0][i]) * shape.halfExtents.x + std::fabs(r[1][i]) * shape.halfExtents.y +
                            std::fabs(r[2][i]) * shape.halfExtents.z;
            break;
        }
        case ShapeKind::Capsule: {
            const Vector3 tip = pose.rotation * (shape.HalfSegment() * AxisVector(shape.axis));
            extent = glm::abs(tip) + Vector3(shape.radius);
            break;
        }
    }
    min = pose.position - extent;
    max = pose.position + extent;
}

}  // namespace geometry
}  // namespace engine
