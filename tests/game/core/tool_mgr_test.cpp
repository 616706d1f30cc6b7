// Colour texts, circle points, Bézier paths and Unix time stamps.
#include "game/core/tool_mgr.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/random.h"
#include "game/core/time_mgr.h"
#include "tests/game/support/log_capture.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// Compares with a tolerance because sine and cosine in float leave small remainders where the
// exact answer is 0.
void ExpectNear(Vector2 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST(ToolMgr, HexToColorReadsRedGreenBlueAlpha) {
    struct Case {
        const char* hex;
        float r, g, b, a;
    };
    // Two hex digits make one channel, divided by 255: 98 is 152 and 0B is 11. The last case also
    // shows that lower-case digits are read, with 80 as 128 for an alpha just above one half.
    for (const Case& c :
         {Case{"FFFFFFFF", 1, 1, 1, 1}, Case{"00000000", 0, 0, 0, 0}, Case{"FF980BFF", 1, 152 / 255.0f, 11 / 255.0f, 1},
          Case{"3ccf3c80", 60 / 255.0f, 207 / 255.0f, 60 / 255.0f, 128 / 255.0f}}) {
        const engine::Color col = ToolMgr::HexToColor(c.hex);
        EXPECT_FLOAT_EQ(col.r, c.r) << c.hex;
        EXPECT_FLOAT_EQ(col.g, c.g) << c.hex;
        EXPECT_FLOAT_EQ(col.b, c.b) << c.hex;
        EXPECT_FLOAT_EQ(col.a, c.a) << c.hex;
    }
}

TEST(ToolMgr, HexToColorRejectsAnythingButEightDigits) {
    LogCapture log;
    for (const char* bad : {"#FF980BFF", "FF980B", "FF980BFG", ""}) {
        const engine::Color col = ToolMgr::HexToColor(bad);
        // Rejected text gives opaque white: four channels at 1 add up to 4.
        EXPECT_FLOAT_EQ(col.r + col.g + col.b + col.a, 4) << bad;
    }
    // One error for each bad text: a leading #, too few digits, a letter that is no hex digit, and
    // the empty string.
    EXPECT_EQ(log.errors.size(), 4u);
}

TEST(ToolMgr, CirclePointsStartAboveTheCentreAndGoClockwise) {
    // The angle is measured from straight up, so x follows the sine and y the cosine. Four points
    // are 90 degrees apart, which puts the second one on the right.
    const auto four = ToolMgr::GetCirclePoint({0, 0}, 1, 4);
    ASSERT_EQ(four.size(), 4u);
    ExpectNear(four[0], {0, 1});
    ExpectNear(four[1], {1, 0});
    ExpectNear(four[2], {0, -1});
    ExpectNear(four[3], {-1, 0});

    const auto shifted = ToolMgr::GetCirclePoint({10, -2}, 2, 3);
    ASSERT_EQ(shifted.size(), 3u);
    // Three points are 120 degrees apart, so the second lies at about (11.73, -3).
    ExpectNear(shifted[1], {10 + 2 * std::sin(glm::radians(120.0f)), -2 + 2 * std::cos(glm::radians(120.0f))});

    EXPECT_TRUE(ToolMgr::GetCirclePoint({0, 0}, 1, 0).empty());
    EXPECT_TRUE(ToolMgr::GetCirclePoint({0, 0}, 1, -3).empty());
}

TEST(ToolMgr, RandomCirclePointsLieOnTheCircleAtWholeDegrees) {
    // A fixed seed gives the same 200 points on each run, so a failure can be repeated.
    engine::Random::InitState(7);
    for (int k = 0; k < 200; ++k) {
        const Vector2 p = ToolMgr::GetRandomCirclePoint({3, 4}, 2);
        EXPECT_NEAR(glm::length(p - Vector2(3, 4)), 2, 1e-4f);
        // x goes first into atan2, so the angle is again measured from straight up. It comes out
        // between -180 and 180, and a whole degree stays whole across that wrap.
        const float degrees = glm::degrees(std::atan2(p.x - 3, p.y - 4));
        const float whole = std::round(degrees);
        EXPECT_NEAR(degrees, whole, 1e-3f);
    }
}

TEST(ToolMgr, BezierHoldsTheCountOfPointsAndEndsOnTheEndPoint) {
    const Vector3 a(0, 0, 0), m(1, 2, 0), e(2, 0, 4);
    // With a single point the end wins over the start.
    const auto one = ToolMgr::Bezier(a, m, e, 1);
    ASSERT_EQ(one.size(), 1u);
    ExpectNear(one[0], e);

    const auto two = ToolMgr::Bezier(a, m, e, 2);
    ASSERT_EQ(two.size(), 2u);
    ExpectNear(two[0], a);
    ExpectNear(two[1], e);

    const auto five = ToolMgr::Bezier(a, m, e, 5);
    ASSERT_EQ(five.size(), 5u);
    // The third of five points is at t = 2/5, not 2/4: the index is divided by the count. The last
    // point is the end itself and not the curve at t = 0.8.
    ExpectNear(five[2], ToolMgr::GetPoint(a, m, e, 0.4f));
    ExpectNear(five[4], e);

    // With the weights put in, x is 0.5 * 1 + 0.25 * 2, y is 0.5 * 2 and z is 0.25 * 4, so each
    // comes to 1.
    ExpectNear(ToolMgr::GetPoint(a, m, e, 0.5f), {1, 1, 1});  // 0.25a + 0.5m + 0.25e
    ExpectNear(ToolMgr::GetPoint(a, m, e, 0), a);
    ExpectNear(ToolMgr::GetPoint(a, m, e, 1), e);
}

TEST(TimeMgr, StampsRoundToTheNearestUnitWithHalvesToEven) {
    using std::chrono::microseconds;
    using std::chrono::milliseconds;
    // Builds a time from microseconds since the epoch, fine enough to place a stamp exactly on a
    // half second or half millisecond.
    const auto at = [](long long us) { return std::chrono::system_clock::time_point(microseconds(us)); };
    EXPECT_EQ(TimeMgr::TimeStampOf(at(1'700'000'000'400'000), true), 1'700'000'000);
    EXPECT_EQ(TimeMgr::TimeStampOf(at(1'700'000'000'600'000), true), 1'700'000'001);
    EXPECT_EQ(TimeMgr::TimeStampOf(at(1'700'000'000'500'000), true), 1'700'000'000);  // even stays
    EXPECT_EQ(TimeMgr::TimeStampOf(at(1'700'000'001'500'000), true), 1'700'000'002);  // odd goes up
    // False asks for milliseconds, and ties follow the same rule: 123.5 goes to 124 and 122.5 to
    // 122, both even.
    EXPECT_EQ(TimeMgr::TimeStampOf(at(1'700'000'000'123'500), false), 1'700'000'000'124);
    EXPECT_EQ(TimeMgr::TimeStampOf(at(1'700'000'000'122'500), false), 1'700'000'000'122);

    const auto now =
        std::chrono::duration_cast<milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The clock is read twice at slightly different moments, so both checks allow five seconds,
    // written as 5000 ms here and 5 s below.
    EXPECT_NEAR(static_cast<double>(TimeMgr::GetTimeStamp(false)), static_cast<double>(now), 5000);
    EXPECT_NEAR(static_cast<double>(TimeMgr::GetTimeStamp(true)), static_cast<double>(now) / 1000, 5);
}

}  // namespace
