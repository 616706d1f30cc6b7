// Euler angles: Z then X then Y, in degrees, read back in [0, 360).
#include "engine/base/math.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

void ExpectSameRotation(const Quaternion& a, const Quaternion& b) {
    EXPECT_LT(math::Angle(a, b), 0.01f);
}

struct EulerCase {
    Vector3 in;
    Vector3 expected;  ///< normalised read-back
};

class EulerRoundTrip : public testing::TestWithParam<EulerCase> {};

TEST_P(EulerRoundTrip, ReadsBackNormalisedAndSameRotation) {
    const EulerCase& c = GetParam();
    const Quaternion q = math::Euler(c.in);
    const Vector3 back = math::EulerAngles(q);
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(back[i], 0.0f);
        EXPECT_LT(back[i], 360.0f);
    }
    EXPECT_NEAR(math::DeltaAngle(back.x, c.expected.x), 0, 0.05f) << back.x;
    EXPECT_NEAR(math::DeltaAngle(back.y, c.expected.y), 0, 0.05f) << back.y;
    EXPECT_NEAR(math::DeltaAngle(back.z, c.expected.z), 0, 0.05f) << back.z;
    ExpectSameRotation(math::Euler(back), q);
}

INSTANTIATE_TEST_SUITE_P(AwkwardAngles, EulerRoundTrip,
                         testing::Values(EulerCase{{0, 0, 0}, {0, 0, 0}}, EulerCase{{30, 45, 60}, {30, 45, 60}},
                                         EulerCase{{0, 180, 0}, {0, 180, 0}},
                                         EulerCase{{-30, -45, -60}, {330, 315, 300}},
                                         EulerCase{{10, 370, 725}, {10, 10, 5}},
                                         // pitch ±90: roll folds into yaw, rotation is unchanged
                                         EulerCase{{90, 30, 0}, {90, 30, 0}}, EulerCase{{-90, 0, 0}, {270, 0, 0}},
                                         EulerCase{{90, 20, 10}, {90, 10, 0}}, EulerCase{{-90, 20, 10}, {270, 30, 0}}),
                         [](const testing::TestParamInfo<EulerCase>& param) {
                             return "case" + std::to_string(param.index);
                         });

TEST(Euler, AppliesZThenXThenY) {
    // Z first: roll 90 turns +X to +Y; then yaw 90 about world Y leaves +Y alone.
    const Quaternion q = math::Euler(0, 90, 90);
    const Vector3 v = q * Vector3(1, 0, 0);
    EXPECT_NEAR(v.x, 0, 1e-5f);
    EXPECT_NEAR(v.y, 1, 1e-5f);
    EXPECT_NEAR(v.z, 0, 1e-5f);
    // Yaw 90 turns forward (+Z) to +X.
    const Vector3 f = math::Euler(0, 90, 0) * Vector3(0, 0, 1);
    EXPECT_NEAR(f.x, 1, 1e-5f);
    EXPECT_NEAR(f.z, 0, 1e-5f);
}

TEST(Angles, DeltaAngleIsShortestSignedDifference) {
    EXPECT_FLOAT_EQ(math::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(math::DeltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(math::DeltaAngle(0, 540), 180);
    EXPECT_FLOAT_EQ(math::Repeat360(-720.5f), 359.5f);
}

TEST(LookRotation, ForwardPointsAtTarget) {
    const Vector3 dir = glm::normalize(Vector3(1, 2, 3));
    const Vector3 f = math::LookRotation(dir) * Vector3(0, 0, 1);
    EXPECT_NEAR(glm::length(f - dir), 0, 1e-5f);
    // Straight up: the up vector is parallel, still a valid rotation.
    const Vector3 upDir = math::LookRotation({0, 1, 0}) * Vector3(0, 0, 1);
    EXPECT_NEAR(upDir.y, 1, 1e-5f);
}

}  // namespace
