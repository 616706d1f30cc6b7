/*
 * Answers geometric questions about spheres, boxes and capsules: where a ray enters a shape,
 * whether two shapes overlap, and which axis-aligned bounds enclose one. RayShape and
 * SphereOverlapsShape first turn the query into the local frame of a box or capsule, so the maths
 * can treat it as centred and unrotated. ShapesOverlap picks a test by the pair of kinds. The ray
 * functions return the distance along a unit-length direction, or -1 for a miss, a start inside or
 * a shape behind the origin.
 */
#include "engine/physics/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

Vector3 AxisVector(int axis) {
    Vector3 v(0);
    // Clamping keeps the index within the vector, so an axis of 5 acts as z.
    v[std::clamp(axis, 0, 2)] = 1;
    return v;
}

float Length2(const Vector3& v) {
    return glm::dot(v, v);
}

float RayBox(const Vector3& o, const Vector3& d, const Vector3& h, Vector3* normal) {
    // The comparisons are strict, so an origin exactly on a face does not count as inside and can
    // still hit at distance 0.
    if (std::fabs(o.x) < h.x && std::fabs(o.y) < h.y && std::fabs(o.z) < h.z) return -1;  // starts inside
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    int enterAxis = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces either misses the box altogether or is not limited
        // by them; dividing by d[i] would give no usable crossing.
        if (std::fabs(d[i]) < 1e-12f) {
            if (std::fabs(o[i]) > h[i]) return -1;
            continue;
        }
        // The ray is in the box from its latest entry to its earliest exit over the three axes.
        // From (-3, 0.5, 0) along +x with half extents of 1, x gives 2 and 4 while y and z set no
        // limit, so the result is 2 with normal (-1, 0, 0).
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
    // Entry lies behind the origin, so there is nothing ahead to enter. A zero direction also ends
    // here, with tEnter still at minus infinity.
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
    // The strict test leaves an origin on the surface free to hit.
    if (Length2(o - along * a) < r * r) return -1;

    // The capsule is the union of the finite cylinder and the two end spheres; the ray, starting
    // outside all three, enters the union where it enters the first of them.
    float best = -1;
    // Point on the axis from which the surface normal is measured.
    Vector3 bestCenter(0);
    bool bestOnBody = false;
    if (halfSegment > 0) {
        // Removing the parts along the axis leaves a ray against a circle: qa t² + 2 qb t + qc =
        // 0. As qb is half the linear factor, the usual 4 and 2 drop out of the root formula.
        const Vector3 perpO = o - glm::dot(o, a) * a;
        const Vector3 perpD = d - glm::dot(d, a) * a;
        const float qa = Length2(perpD);
        // A ray along the axis can enter only through an end sphere, and qa would be a divisor
        // near zero.
        if (qa > 1e-12f) {
            const float qb = glm::dot(perpO, perpD);
            const float qc = Length2(perpO) - r * r;
            const float disc = qb * qb - qa * qc;
            if (disc >= 0) {
                const float t = (-qb - std::sqrt(disc)) / qa;
                const float y = glm::dot(o + t * d, a);
                // Beyond the ends the hit belongs to the endless cylinder, not to the capsule, and
                // the spheres below decide.
                if (t >= 0 && y > -halfSegment && y < halfSegment) {
                    best = t;
                    bestCenter = y * a;
                    bestOnBody = true;
                }
            }
        }
    }
    // With a zero halfSegment both centres coincide, and the capsule is tested as a plain sphere.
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
        // On the cylinder the normal must be square to the axis; this strips what rounding left
        // along it.
        if (bestOnBody) n -= glm::dot(n, a) * a;
        // With no usable length, as for a zero radius, the normal falls back to facing the ray.
        const float len = glm::length(n);
        *normal = len > 0 ? n / len : -d;
    }
    return best;
}

// Squared distance between segments p0–p1 and q0–q1 (closest points by clamped parameters).
float SegmentSegmentDistance2(const Vector3& p0, const Vector3& p1, const Vector3& q0, const Vector3& q1) {
    const Vector3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const float a = Length2(d1), e = Length2(d2), f = glm::dot(d2, r);
    float s = 0, t = 0;
    if (a <= 1e-12f && e <= 1e-12f) return Length2(r);
    // The first segment is a point, so it is projected onto the second.
    if (a <= 1e-12f) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= 1e-12f) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // Closest point of the two endless lines, held to the first segment. For parallel
            // lines the denominator vanishes and every s is equally near, so 0 serves as a start.
            s = denom > 1e-12f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // The best t lies off the second segment, so it is pinned to that end and s is solved
            // again for it. For (0,0,0)–(1,0,0) against (3,1,0)–(3,2,0), t comes out as -1,
            // becomes 0, s stays 1 and the squared distance is 5.
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return Length2((p0 + d1 * s) - (q0 + d2 * t));
}

// Squared distance from the segment p0–p1 to the box [−h, h]. Along the segment the distance is
// a convex piecewise quadratic, one piece between each pair of slab crossings: the least value
// of each piece, in closed form, gives the answer exactly.
float SegmentBoxDistance2(const Vector3& p0, const Vector3& p1, const Vector3& h) {
    const Vector3 d = p1 - p0;
    // Room for both ends and two crossings on each of three axes.
    float cuts[8];
    int n = 0;
    cuts[n++] = 0;
    cuts[n++] = 1;
    for (int i = 0; i < 3; ++i) {
        // A segment parallel to this slab has no crossing to record.
        if (std::fabs(d[i]) < 1e-12f) continue;
        for (const float bound : {-h[i], h[i]}) {
            const float t = (bound - p0[i]) / d[i];
            if (t > 0 && t < 1) cuts[n++] = t;
        }
    }
    for (int i = 1; i < n; ++i)  // at most eight: insertion sort
        for (int j = i; j > 0 && cuts[j - 1] > cuts[j]; --j) std::swap(cuts[j - 1], cuts[j]);
    float best = std::numeric_limits<float>::infinity();
    for (int k = 0; k + 1 < n; ++k) {
        const float lo = cuts[k], hi = cuts[k + 1];
        // No slab bound is crossed between neighbouring cuts, so the midpoint tells for the whole
        // piece which bounds it lies beyond.
        const float mid = 0.5f * (lo + hi);
        float qa = 0, qb = 0;  // the piece is qa t² + qb t + const
        for (int i = 0; i < 3; ++i) {
            const float at = p0[i] + mid * d[i];
            if (at > -h[i] && at < h[i]) continue;  // inside this slab over the whole piece
            // Beyond a bound, this axis adds (p0 + t d - bound)² to the distance; its t² and t
            // factors are summed here, and the constant is not needed to find the minimum.
            const float bound = at >= h[i] ? h[i] : -h[i];
            qa += d[i] * d[i];
            qb += 2 * d[i] * (p0[i] - bound);
        }
        // The parabola is lowest at -qb / (2 qa), held to the piece. With qa at 0 the distance is
        // constant there and lo will do. For (-2,2,0)–(2,2,0) and half extents of 1, the first
        // piece has qa 16 and qb -8, giving t = 0.25 and a squared distance of 1.
        const float t = qa > 0 ? std::clamp(-qb / (2 * qa), lo, hi) : lo;
        const Vector3 at = p0 + t * d;
        best = std::min(best, Length2(at - glm::clamp(at, -h, h)));
    }
    return best;
}

// Separating-axis test of two boxes: the three faces of each and the nine edge-pair axes.
bool BoxesOverlap(const Vector3& ha, const Pose& pa, const Vector3& hb, const Pose& pb) {
    // The matrix columns are the boxes' own axes in world space, so R below holds the axes of b as
    // seen from a.
    const glm::mat3 A = glm::mat3_cast(pa.rotation), B = glm::mat3_cast(pb.rotation);
    float R[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = glm::dot(A[i], B[j]);
            absR[i][j] = std::fabs(R[i][j]) + 1e-6f;  // parallel edges give no false separation
        }
    const Vector3 d = pb.position - pa.position;
    // Centre offset in the frame of a, which all the tests below share.
    const Vector3 t(glm::dot(d, A[0]), glm::dot(d, A[1]), glm::dot(d, A[2]));
    for (int i = 0; i < 3; ++i) {
        // Reach of b along a face axis of a. Unrotated cubes with half extents 0.5 and centres 1.2
        // apart are separated, as 1.2 exceeds 0.5 + 0.5.
        const float rb = hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
        if (std::fabs(t[i]) >= ha[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) >= ra + hb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // Reaches along the cross product of edge i of a and edge j of b. That axis is not
            // normalised, which is harmless because offset and reaches carry the same factor.
            const float ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
            const float rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
            if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) >= ra + rb) return false;
        }
    }
    return true;
}

void CapsuleEnds(const ShapeSpec& c, const Pose& pose, Vector3& a, Vector3& b) {
    // These are the centres of the caps, not the tips; callers add the radius themselves.
    const Vector3 half = pose.rotation * (c.HalfSegment() * AxisVector(c.axis));
    a = pose.position - half;
    b = pose.position + half;
}

}  // namespace

float ShapeSpec::HalfSegment() const {
    // Height 2 with radius 0.5 leaves 0.5 on each side of the centre. A height below two radii
    // gives 0, which makes the capsule a sphere.
    return std::max(0.0f, height * 0.5f - radius);
}

namespace geometry {

float RaySphere(const Vector3& origin, const Vector3& dir, const Vector3& center, float radius) {
    const Vector3 m = origin - center;
    const float r2 = radius * radius;
    if (Length2(m) < r2) return -1;  // starts inside
    // Negative while the ray approaches the centre; -b is the distance to the closest approach.
    // This holds only for a dir of unit length.
    const float b = glm::dot(m, dir);
    if (b > 0) return -1;  // outside and pointing away
    // The miss distance from the ray's closest approach, not b² − c: a small ball seen from
    // metres away would lose every digit of it to cancellation.
    const Vector3 perpendicular = m - b * dir;
    const float disc = r2 - Length2(perpendicular);
    if (disc < 0) return -1;
    // Steps back from the closest approach to the entry: from 5 away with radius 1, straight at
    // the centre, 5 - 1 = 4. The max absorbs a slightly negative result for a start on the
    // surface.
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
    // For a unit quaternion the conjugate is the inverse. Rotation keeps lengths, so the distance
    // found in the local frame holds in the world too.
    const Quaternion inv = glm::conjugate(pose.rotation);
    const Vector3 o = inv * (origin - pose.position);
    const Vector3 d = inv * dir;
    Vector3 localNormal(0);
    const float t = shape.kind == ShapeKind::Box
                        ? RayBox(o, d, shape.halfExtents, &localNormal)
                        : RayCapsule(o, d, shape.HalfSegment(), shape.radius, shape.axis, &localNormal);
    // Only a hit writes the caller's normal; on a miss it keeps its old value.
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
            // Nearest point of the box to the centre. A centre inside is its own nearest point, so
            // the distance is 0 and any positive radius overlaps.
            const Vector3 q = glm::clamp(c, -shape.halfExtents, shape.halfExtents);
            return Length2(c - q) < radius * radius;
        }
        case ShapeKind::Capsule: {
            const Vector3 c = glm::conjugate(pose.rotation) * (center - pose.position);
            const Vector3 a = AxisVector(shape.axis);
            const float hs = shape.HalfSegment();
            // Nearest point on the capsule's core segment; from there the test is the same as for
            // two spheres.
            const Vector3 q = std::clamp(glm::dot(c, a), -hs, hs) * a;
            const float r = radius + shape.radius;
            return Length2(c - q) < r * r;
        }
    }
    return false;
}

bool ShapesOverlap(const ShapeSpec& a, const Pose& poseA, const ShapeSpec& b, const Pose& poseB) {
    // Spheres are settled first, on either side, so the pairs below consist of boxes and capsules
    // only.
    if (a.kind == ShapeKind::Sphere) return SphereOverlapsShape(poseA.position, a.radius, b, poseB);
    if (b.kind == ShapeKind::Sphere) return SphereOverlapsShape(poseB.position, b.radius, a, poseA);
    if (a.kind == ShapeKind::Box && b.kind == ShapeKind::Box)
        return BoxesOverlap(a.halfExtents, poseA, b.halfExtents, poseB);
    if (a.kind == ShapeKind::Capsule && b.kind == ShapeKind::Capsule) {
        Vector3 a0, a1, b0, b1;
        CapsuleEnds(a, poseA, a0, a1);
        CapsuleEnds(b, poseB, b0, b1);
        const float r = a.radius + b.radius;
        return SegmentSegmentDistance2(a0, a1, b0, b1) < r * r;
    }
    // One box and one capsule remain, in either order; sorting them out here lets one test serve
    // both.
    const bool boxFirst = a.kind == ShapeKind::Box;
    const ShapeSpec& box = boxFirst ? a : b;
    const ShapeSpec& capsule = boxFirst ? b : a;
    const Pose& boxPose = boxFirst ? poseA : poseB;
    Vector3 c0, c1;
    CapsuleEnds(capsule, boxFirst ? poseB : poseA, c0, c1);
    // Brings the capsule's ends into the box's frame, where the box is centred and unrotated as
    // SegmentBoxDistance2 expects.
    const Pose toBox = boxPose.Inverse();
    return SegmentBoxDistance2(toBox.Apply(c0), toBox.Apply(c1), box.halfExtents) < capsule.radius * capsule.radius;
}

void ShapeBounds(const ShapeSpec& shape, const Pose& pose, Vector3& min, Vector3& max) {
    Vector3 extent(0);
    switch (shape.kind) {
        case ShapeKind::Sphere:
            extent = Vector3(shape.radius);
            break;
        case ShapeKind::Box: {
            const glm::mat3 r = glm::mat3_cast(pose.rotation);
            // Sums how far each rotated half extent reaches along world axis i. A cube with half
            // extents of 1 turned 45° about z reaches about 1.414 in x and y, and 1 in z.
            for (int i = 0; i < 3; ++i)
                extent[i] = std::fabs(r[0][i]) * shape.halfExtents.x + std::fabs(r[1][i]) * shape.halfExtents.y +
                            std::fabs(r[2][i]) * shape.halfExtents.z;
            break;
        }
        case ShapeKind::Capsule: {
            // The cap centres lie at plus and minus this offset, so its absolute value plus the
            // radius covers both ends.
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
