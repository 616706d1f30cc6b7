// The exact shape tests every query answers with: rays entering spheres, boxes and capsules
// (also rotated), rays that start inside, sphere overlaps at the touching boundary, and box and
// capsule pairs checked against Bullet's GJK/EPA.
#include "engine/physics/geometry.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <tuple>

#include "engine/base/random.h"

namespace {

using namespace engine;

ShapeSpec Sphere(float r) {
    ShapeSpec s;
    s.kind = ShapeKind::Sphere;
    s.radius = r;
    return s;
}
// Takes half sizes: Box({1, 2, 3}) measures 2 × 4 × 6.
ShapeSpec Box(Vector3 half) {
    ShapeSpec s;
    s.kind = ShapeKind::Box;
    s.halfExtents = half;
    return s;
}
// The height is the whole length, caps included: radius 0.5 and height 3 put the tips at ±1.5 and
// the cap centres at ±1 along the axis (0 = x, 1 = y, 2 = z).
ShapeSpec Capsule(float r, float height, int axis) {
    ShapeSpec s;
    s.kind = ShapeKind::Capsule;
    s.radius = r;
    s.height = height;
    s.axis = axis;
    return s;
}

// For a miss the normal is not compared, so those rows leave it empty.
struct RayCase {
    const char* name;
    ShapeSpec shape;
    Pose pose;
    Vector3 origin, dir;
    float distance;  // −1: a miss
    Vector3 normal;
};

// A quarter turn about y swaps a box's x and z sizes: with half sizes {1, 2, 3} the face towards
// −x lies at −3, so a ray from x = −5 travels 2.
const Quaternion kYaw90 = glm::angleAxis(glm::radians(90.0f), Vector3(0, 1, 0));

class RayShapeTest : public testing::TestWithParam<RayCase> {};

// The direction is normalised first, so the returned value is a distance in world units. A ray
// that starts inside a shape counts as a miss, just like one that passes by or points away.
TEST_P(RayShapeTest, EntersWhereTheSurfaceIs) {
    const RayCase& c = GetParam();
    Vector3 normal(0);
    const float t = geometry::RayShape(c.origin, glm::normalize(c.dir), c.shape, c.pose, &normal);
    if (c.distance < 0) {
        EXPECT_LT(t, 0);
        return;
    }
    EXPECT_NEAR(t, c.distance, 1e-4f);
    EXPECT_NEAR(normal.x, c.normal.x, 1e-4f);
    EXPECT_NEAR(normal.y, c.normal.y, 1e-4f);
    EXPECT_NEAR(normal.z, c.normal.z, 1e-4f);
}

// The cap centre is at x = 1 and the ray comes down at x = 1.2 from y = 5. The surface there is
// √0.21 ≈ 0.458 high, so the hit is at about 4.542 and the normal is (0.2, 0.458) / 0.5.
const float kCapHit = 5.0f - std::sqrt(0.25f - 0.04f);  // cap of radius 0.5 met 0.2 off its centre

// In sphere_offset the ray passes 0.6 from the centre of a unit sphere, where the surface is √(1 −
// 0.36) = 0.8 in front of the centre, hence 5 − 0.8. In capsule_missed the ray runs at y = 1.6,
// just above the tip at 1.5.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RayShapeTest,
    testing::Values(
        RayCase{"sphere_front", Sphere(1), {}, {0, 0, -5}, {0, 0, 1}, 4, {0, 0, -1}},
        RayCase{"sphere_offset",
                Sphere(1),
                {{2, 0, 0}, {1, 0, 0, 0}},
                {2.6f, 0, -5},
                {0, 0, 1},
                5 - 0.8f,
                {0.6f, 0, -0.8f}},
        RayCase{"sphere_from_inside", Sphere(1), {}, {0, 0.5f, 0}, {0, 0, 1}, -1, {}},
        RayCase{"sphere_behind", Sphere(1), {}, {0, 0, 5}, {0, 0, 1}, -1, {}},
        RayCase{"sphere_grazed_past", Sphere(1), {}, {1.001f, 0, -5}, {0, 0, 1}, -1, {}},
        RayCase{"box_turned", Box({1, 2, 3}), {{0, 0, 0}, kYaw90}, {-5, 0, 0}, {1, 0, 0}, 2, {-1, 0, 0}},
        RayCase{"box_top", Box({1, 2, 3}), {{0, 1, 0}, {1, 0, 0, 0}}, {0.5f, 9, 0}, {0, -1, 0}, 6, {0, 1, 0}},
        RayCase{"box_from_inside", Box({1, 1, 1}), {}, {0.5f, 0, 0}, {1, 0, 0}, -1, {}},
        RayCase{"box_parallel_outside", Box({1, 1, 1}), {}, {-5, 1.5f, 0}, {1, 0, 0}, -1, {}},
        RayCase{"capsule_side", Capsule(0.5f, 3, 1), {}, {-5, 0.5f, 0}, {1, 0, 0}, 4.5f, {-1, 0, 0}},
        RayCase{"capsule_along_axis", Capsule(0.5f, 3, 1), {}, {0, -5, 0}, {0, 1, 0}, 3.5f, {0, -1, 0}},
        RayCase{"capsule_x_cap",
                Capsule(0.5f, 3, 0),
                {},
                {1.2f, 5, 0},
                {0, -1, 0},
                kCapHit,
                {0.4f, std::sqrt(0.21f) / 0.5f, 0}},
        RayCase{"capsule_turned", Capsule(0.5f, 3, 2), {{0, 0, 0}, kYaw90}, {0, 0, -5}, {0, 0, 1}, 4.5f, {0, 0, -1}},
        RayCase{"capsule_from_inside", Capsule(0.5f, 3, 1), {}, {0, 1.2f, 0}, {1, 0, 0}, -1, {}},
        RayCase{"capsule_missed", Capsule(0.5f, 3, 1), {}, {-5, 1.6f, 0.3f}, {1, 0, 0}, -1, {}}),
    [](const testing::TestParamInfo<RayCase>& p) { return std::string(p.param.name); });

struct OverlapCase {
    const char* name;
    Vector3 center;
    float radius;
    ShapeSpec shape;
    Pose pose;
    bool overlaps;
};

class SphereOverlapTest : public testing::TestWithParam<OverlapCase> {};

TEST_P(SphereOverlapTest, OnlyInterpenetrationCounts) {
    const OverlapCase& c = GetParam();
    EXPECT_EQ(geometry::SphereOverlapsShape(c.center, c.radius, c.shape, c.pose), c.overlaps);
}

// In box_turned_corner_clear the centre is only 0.2 beyond each of two faces, but the edge between
// them is 0.2 · √2 ≈ 0.283 away, more than the radius. A test that looked at each axis alone would
// get this wrong.
INSTANTIATE_TEST_SUITE_P(
    Shapes, SphereOverlapTest,
    testing::Values(OverlapCase{"spheres_touching", {1.5f, 0, 0}, 0.5f, Sphere(1), {}, false},
                    OverlapCase{"spheres_just_in", {1.49f, 0, 0}, 0.5f, Sphere(1), {}, true},
                    OverlapCase{"box_face", {0, 1.3f, 0}, 0.31f, Box({1, 1, 1}), {}, true},
                    OverlapCase{
                        "box_turned_corner_clear", {1.2f, 0, 1.2f}, 0.2f, Box({1, 1, 1}), {{0, 0, 0}, kYaw90}, false},
                    OverlapCase{"box_contains_centre", {0.2f, 0.1f, 0}, 0.01f, Box({1, 1, 1}), {}, true},
                    OverlapCase{"capsule_side", {0.9f, 1, 0}, 0.41f, Capsule(0.5f, 3, 1), {}, true},
                    OverlapCase{"capsule_beyond_cap", {0, 2.05f, 0}, 0.5f, Capsule(0.5f, 3, 1), {}, false}),
    [](const testing::TestParamInfo<OverlapCase>& p) { return std::string(p.param.name); });

TEST(ShapeBoundsTest, TurnedShapesStayInsideTheirBounds) {
    // The quaternion takes w first, and is normalised because a rotation needs unit length.
    const Pose pose{{1, 2, 3}, glm::normalize(Quaternion(0.9f, 0.3f, -0.2f, 0.25f))};
    for (const ShapeSpec& shape : {Box({0.3f, 0.5f, 0.1f}), Capsule(0.2f, 1.4f, 0)}) {
        Vector3 mn, mx;
        geometry::ShapeBounds(shape, pose, mn, mx);
        // A ray from far outside along each axis enters the shape inside the bounds.
        for (int axis = 0; axis < 3; ++axis) {
            Vector3 dir(0);
            dir[axis] = 1;
            // The ray is aimed at the middle of the shape, so it must hit whatever the rotation,
            // and 10 units back is well outside both shapes.
            Vector3 origin = pose.position - 10.0f * dir;
            const float t = geometry::RayShape(origin, dir, shape, pose, nullptr);
            ASSERT_GE(t, 0);
            const Vector3 p = origin + t * dir;
            EXPECT_GE(p[axis], mn[axis] - 1e-4f);
            EXPECT_LE(p[axis], mx[axis] + 1e-4f);
        }
    }
}

// ---- box and capsule pairs, against Bullet's GJK/EPA as an independent answer -------------------

std::unique_ptr<btConvexShape> BulletShape(const ShapeSpec& s) {
    if (s.kind == ShapeKind::Box) {
        auto box = std::make_unique<btBoxShape>(btVector3(s.halfExtents.x, s.halfExtents.y, s.halfExtents.z));
        box->setMargin(0);  // sharp corners, like ours
        return box;
    }
    // Bullet measures a capsule between its cap centres, without the caps: height 3 with radius
    // 0.5 becomes 2.
    const float segment = 2 * s.HalfSegment();
    if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(s.radius, segment);
    if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, segment);
    return std::make_unique<btCapsuleShape>(s.radius, segment);
}

// Signed distance between two shapes: positive when apart, negative by the penetration depth when
// they overlap. GJK alone measures only the gap, so the EPA solver supplies the depth.
float BulletDistance(const ShapeSpec& a, const Pose& pa, const ShapeSpec& b, const Pose& pb) {
    // The detector keeps raw pointers to these shapes, so they must live until the query is done.
    const auto sa = BulletShape(a), sb = BulletShape(b);
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector gjk(sa.get(), sb.get(), &simplex, &epa);
    btGjkPairDetector::ClosestPointInput input;
    const auto bt = [](const Pose& p) {
        // Bullet takes w last, while the glm constructor takes it first.
        return btTransform(btQuaternion(p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w),
                           btVector3(p.position.x, p.position.y, p.position.z));
    };
    input.m_transformA = bt(pa);
    input.m_transformB = bt(pb);
    btPointCollector out;
    gjk.getClosestPoints(input, out, nullptr);
    // Without a result the pair counts as far apart.
    return out.m_hasResult ? out.m_distance : 1e9f;
}

ShapeSpec RandomShape(bool box) {
    if (box) return Box({Random::Range(0.05f, 0.5f), Random::Range(0.05f, 0.5f), Random::Range(0.05f, 0.5f)});
    const float r = Random::Range(0.03f, 0.25f);
    // A height of at least 2r leaves room for both caps; adding nothing gives a plain sphere. The
    // whole-number range excludes 3, so the axis is 0, 1 or 2.
    return Capsule(r, 2 * r + Random::Range(0.0f, 0.8f), Random::Range(0, 3));
}

Pose RandomPose() {
    const Quaternion q = glm::normalize(Quaternion(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f),
                                                   Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)));
    // Centres stay within a cube 1.2 wide, close to the size of the shapes, so that random pairs
    // both meet and miss often.
    return {{Random::Range(-0.6f, 0.6f), Random::Range(-0.6f, 0.6f), Random::Range(-0.6f, 0.6f)}, q};
}

TEST(ShapesOverlapTest, AgreesWithBulletAwayFromTheBoundary) {
    // A fixed seed repeats the same pairs on each run, so a reported case number can be found
    // again.
    Random::InitState(5);
    // The mixed pair runs in both orders, since the answer must not depend on which shape is
    // passed first.
    for (const auto& [boxA, boxB, name] :
         {std::tuple{true, true, "box-box"}, std::tuple{false, false, "capsule-capsule"},
          std::tuple{true, false, "box-capsule"}, std::tuple{false, true, "capsule-box"}}) {
        int overlapping = 0, apart = 0;
        for (int i = 0; i < 3000; ++i) {
            const ShapeSpec a = RandomShape(boxA), b = RandomShape(boxB);
            const Pose pa = RandomPose(), pb = RandomPose();
            const float distance = BulletDistance(a, pa, b, pb);
            if (std::fabs(distance) < 2e-3f) continue;  // touching: either answer is fair
            const bool expected = distance < 0;
            ASSERT_EQ(geometry::ShapesOverlap(a, pa, b, pb), expected)
                << name << " case " << i << " distance " << distance;
            (expected ? overlapping : apart)++;
        }
        // Without these minimums, a run that skipped nearly everything or drew only one kind of
        // answer would still pass.
        EXPECT_GT(overlapping, 300) << name;  // both answers are well represented
        EXPECT_GT(apart, 300) << name;
    }
}

}  // namespace
