// The exact shape tests every query answers with: rays entering spheres, boxes and capsules
// (also rotated), rays that start inside, and sphere overlaps at the touching boundary.
#include "engine/physics/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace engine;

ShapeSpec Sphere(float r) {
    ShapeSpec s;
    s.kind = ShapeKind::Sphere;
    s.radius = r;
    return s;
}
ShapeSpec Box(Vector3 half) {
    ShapeSpec s;
    s.kind = ShapeKind::Box;
    s.halfExtents = half;
    return s;
}
ShapeSpec Capsule(float r, float height, int axis) {
    ShapeSpec s;
    s.kind = ShapeKind::Capsule;
    s.radius = r;
    s.height = height;
    s.axis = axis;
    return s;
}

struct RayCase {
    const char* name;
    ShapeSpec shape;
    Pose pose;
    Vector3 origin, dir;
    float distance;  // −1: a miss
    Vector3 normal;
};

const Quaternion kYaw90 = glm::angleAxis(glm::radians(90.0f), Vector3(0, 1, 0));

class RayShapeTest : public testing::TestWithParam<RayCase> {};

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

const float kCapHit = 5.0f - std::sqrt(0.25f - 0.04f);  // cap of radius 0.5 met 0.2 off its centre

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
    const Pose pose{{1, 2, 3}, glm::normalize(Quaternion(0.9f, 0.3f, -0.2f, 0.25f))};
    for (const ShapeSpec& shape : {Box({0.3f, 0.5f, 0.1f}), Capsule(0.2f, 1.4f, 0)}) {
        Vector3 mn, mx;
        geometry::ShapeBounds(shape, pose, mn, mx);
        // A ray from far outside along each axis enters the shape inside the bounds.
        for (int axis = 0; axis < 3; ++axis) {
            Vector3 dir(0);
            dir[axis] = 1;
            Vector3 origin = pose.position - 10.0f * dir;
            const float t = geometry::RayShape(origin, dir, shape, pose, nullptr);
            ASSERT_GE(t, 0);
            const Vector3 p = origin + t * dir;
            EXPECT_GE(p[axis], mn[axis] - 1e-4f);
            EXPECT_LE(p[axis], mx[axis] + 1e-4f);
        }
    }
}

}  // namespace
