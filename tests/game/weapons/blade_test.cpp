// The blades on the headless game: a drawn line over the doll turns the knife to the stroke,
// sweeps it along the line in 1.0 s with its trigger on (hits of radius 0), brings it back; a
// line over the backdrop alone does nothing; the drawn line fades in 0.25 s.
#include <cmath>

#include "engine/base/math.h"
#include "engine/physics/collider.h"
#include "game/core/object_pool.h"
#include "game/weapons/weapon_knife.h"
#include "tests/game/weapons/weapon_game.h"

namespace {

// These tests draw strokes on the battle screen and judge the blade by two things: the messages
// recorded on the way and the state of the blade's transform and trigger box. StartBattle comes
// first with a weapon id, then Stroke, then stepped frames, because the sweep, the turn and the
// fade advance with frames. One WeaponFollowRelatives message carries the stroke's line points and
// skin depths, and BulletHit messages follow if the sweep cuts. The trail tests look at PlayerMgr
// instead, which holds the current line and the fading ones. The last tests interrupt a stroke by
// a restart or a pause.
class BladeTest : public WeaponGame {};

// Gives the smaller angle between two headings, from 0 to 180 degrees, so a step across the 360/0
// seam counts as small. From 350 to 10: 10 - 350 + 540 = 200, less 180 is 20.
float AngleStep(float from, float to) {
    // The 540 is a full turn plus a half: the full turn keeps fmod's input positive for angles in
    // [0, 360), and the half is taken off again to centre the result on zero.
    float d = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
    return std::fabs(d);
}

TEST_F(BladeTest, StrokeOverTheBackdropOnlyDoesNothing) {
    StartBattle(1005);
    auto* knife = dynamic_cast<WeaponKnifeInfo*>(Weapon());
    ASSERT_NE(knife, nullptr);
    const engine::Vector3 rest = knife->Trans()->position();
    const engine::Vector2 from = Screen(kBackdropLeft);
    Stroke(from, from + engine::Vector2(0, 120));
    // Longer than the 1.4 s a cutting stroke takes out, along and back, so a hit from a wrongly
    // started sweep would have been recorded by now.
    game->Seconds(1.5f);

    // The message is sent even when the line misses the doll. Argument 0 holds the line points and
    // argument 3 the skin depths; the empty depths tell this stroke from one that cuts.
    const auto relatives = Of(SendType::WeaponFollowRelatives);
    ASSERT_EQ(relatives.size(), 1u);
    EXPECT_FALSE(MsgArg<std::vector<engine::Vector3>>(relatives[0]->args, 0).empty())
        << "the backdrop gives line points";
    EXPECT_TRUE(MsgArg<std::vector<float>>(relatives[0]->args, 3).empty()) << "but no skin depth";
    EXPECT_TRUE(Of(SendType::BulletHit).empty());
    EXPECT_EQ(WeaponMgr::Instance().shots, 0);
    EXPECT_LT(glm::length(knife->Trans()->position() - rest), 1e-5f);
}

TEST_F(BladeTest, StrokeOverTheDollSweepsInOneSecondAndHitsWithRadiusZero) {
    StartBattle(1005);
    auto* knife = dynamic_cast<WeaponKnifeInfo*>(Weapon());
    ASSERT_NE(knife, nullptr);
    const engine::Vector3 rest = knife->Trans()->position();
    // Across the chest, left to right.
    Stroke(Screen(kChest + engine::Vector3(-0.3f, 0, 0)), Screen(kChest + engine::Vector3(0.3f, 0, 0)));
    game->Frame();  // the lift
    // The lift's frame number is the origin for the window in which hits are allowed further down.
    const std::uint64_t lift = engine::Time::frameCount();
    const auto relatives = Of(SendType::WeaponFollowRelatives);
    ASSERT_EQ(relatives.size(), 1u);
    const auto points = MsgArg<std::vector<engine::Vector3>>(relatives[0]->args, 0);
    const auto depths = MsgArg<std::vector<float>>(relatives[0]->args, 3);
    ASSERT_FALSE(depths.empty());
    // The end of the sweep is taken at the smallest depth found along the line, so the last point
    // keeps its x and y but gets this z.
    const float plane = *std::min_element(depths.begin(), depths.end());
    const engine::Vector3 last(points.back().x, points.back().y, plane);

    // Out to the line's start in 0.1 s, along the line in 1.0 s (the collider on), back in 0.3 s.
    game->Frames(6);
    EXPECT_TRUE(knife->boxCollider->enabled()) << "sweeping";
    // Now 1.0 s after the lift: 0.1 s went on the approach, so the one-second sweep still has
    // about 0.1 s to run and the blade cannot be at the last point yet.
    game->Seconds(0.9f);
    EXPECT_GT(glm::length(knife->Trans()->position() - last), 0.001f) << "still on the way at 1.0 s";
    game->Seconds(0.15f);
    EXPECT_FALSE(knife->boxCollider->enabled()) << "the sweep is over by 1.1 s";
    // The steps add up to 0.1 + 0.9 + 0.15 + 0.35 = 1.5 s, just past the 1.4 s at which the blade
    // is home.
    game->Seconds(0.35f);
    EXPECT_LT(glm::length(knife->Trans()->position() - rest), 1e-4f) << "back at its place";

    const auto hits = Of(SendType::BulletHit);
    ASSERT_FALSE(hits.empty());
    // Six frames of approach, then 60 frames for the one-second sweep and one more for the frame
    // on which it ends. A hit outside this window means the trigger was on during the approach or
    // the return.
    const std::uint64_t sweepStart = lift + 6, sweepEnd = lift + 6 + 61;
    for (const Posted* hit : hits) {
        EXPECT_EQ(MsgArg<float>(hit->args, 1), 0.0f);
        EXPECT_GE(hit->frame, sweepStart);
        EXPECT_LE(hit->frame, sweepEnd);
    }
    EXPECT_EQ(Of(SendType::HitComplete).size(), hits.size()) << "each hit is completed";
    // A stroke counts as one shot however many balls it hits.
    EXPECT_EQ(WeaponMgr::Instance().shots, 1);
}

struct TurnCase {
    const char* name;
    engine::Vector2 along;  ///< stroke direction on screen
    float endZ;             ///< world z angle after the turn, [0, 360)
    float travel;           ///< degrees turned on the way
    friend void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }
};

class BladeTurnTest : public BladeTest, public testing::WithParamInterface<TurnCase> {};

// Straight up targets 540° and turns the short way (180°); right 90; left −90 (270).
TEST_P(BladeTurnTest, TurnsToTheStrokeTheShortWay) {
    StartBattle(1005);
    const engine::Vector2 centre = Screen(kChest);
    // The direction has length 1, so the stroke is 160 pixels long and centred on the chest, which
    // keeps it over the doll.
    Stroke(centre - GetParam().along * 80.0f, centre + GetParam().along * 80.0f);
    game->Frame();
    engine::Transform* t = Weapon()->Trans();
    // The first sample is taken after the lift's frame. The sum comes out whole only if the blade
    // has not begun to turn by then; the eight frames that follow outlast the 0.1 s approach.
    float last = t->eulerAngles().z, travelled = 0;
    for (int i = 0; i < 8; ++i) {
        game->Frame();
        travelled += AngleStep(last, t->eulerAngles().z);
        last = t->eulerAngles().z;
    }
    EXPECT_NEAR(AngleStep(t->eulerAngles().z, GetParam().endZ), 0, 0.5f);
    EXPECT_NEAR(travelled, GetParam().travel, 1.0f);
    EXPECT_NEAR(t->eulerAngles().x, 0, 0.01f);
}

// The expected numbers fit a blade that starts at 0: up ends at 180 after 180 degrees, right at 90
// after 90, left at 270 after going 90 backwards.
INSTANTIATE_TEST_SUITE_P(Strokes, BladeTurnTest,
                         testing::Values(TurnCase{"Up", {0, 1}, 180, 180}, TurnCase{"Right", {1, 0}, 90, 90},
                                         TurnCase{"Left", {-1, 0}, 270, 90}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(BladeTest, TrailFadesToHalfAtAnEighthOfASecondAndIsGoneAtAQuarter) {
    StartBattle(1005);
    const engine::Vector2 from = Screen(kBackdropLeft);
    Stroke(from, from + engine::Vector2(60, 0), 4);
    // The pointer is kept from before the fade, since PlayerMgr puts another line in its place
    // while this one fades.
    engine::LineRenderer* line = PlayerMgr::Instance().line.Get();
    ASSERT_NE(line, nullptr);
    auto* trail = line->gameObject()->GetComponent<LineProxy>();
    ASSERT_NE(trail, nullptr);
    EXPECT_GT(line->positionCount(), 1);
    EXPECT_FLOAT_EQ(trail->alpha(), 1.0f);

    // Frames of 1/64 s add up exactly; the lift's own frame starts the fade.
    constexpr float kStep = 1.0f / 64.0f;
    // Eight steps of 1/64 s make 0.125 s, half of the 0.25 s fade, hence an alpha of exactly 0.5.
    for (int i = 0; i < 8; ++i) engine::Scene::Current().RunFrame(kStep);
    EXPECT_TRUE(trail->isHide);
    EXPECT_FLOAT_EQ(trail->alpha(), 0.5f);
    EXPECT_TRUE(trail->gameObject()->activeSelf());
    EXPECT_NE(PlayerMgr::Instance().line.Get(), line) << "a fresh line waits for the next stroke";
    for (int i = 0; i < 8; ++i) engine::Scene::Current().RunFrame(kStep);
    EXPECT_FALSE(trail->gameObject()->activeSelf());
    // The points are cleared as the line goes back to the pool, so the next stroke to take it does
    // not start with the old shape.
    EXPECT_EQ(line->positionCount(), 0);
    EXPECT_EQ(trail->transform()->parent(), ObjectPool::Instance().PoolTrans());
    EXPECT_EQ(ObjectPool::Instance().IdleCount("Line(Clone)"), 1u);
}

TEST_F(BladeTest, RestartClearsEveryTrailAndTheStroke) {
    StartBattle(1005);
    const engine::Vector2 from = Screen(kBackdropLeft);
    Stroke(from, from + engine::Vector2(60, 0), 4);
    game->Frame();
    // Pressed and moved but not released: this second stroke is still being drawn at the restart,
    // while the first one's trail is one frame into its fade.
    game->Press(from);
    game->Move(from + engine::Vector2(0, 40));
    game->Frame();
    ASSERT_GE(PlayerMgr::Instance().lineProxyList.size(), 2u);
    ASSERT_FALSE(PlayerMgr::Instance().linePosList.empty());
    // The checks follow without a frame in between, so the clearing has to happen while the
    // message is handled.
    Send::SendMsg(SendType::RestartGame);
    EXPECT_TRUE(PlayerMgr::Instance().linePosList.empty());
    EXPECT_TRUE(PlayerMgr::Instance().knifeZList.empty());
    EXPECT_EQ(PlayerMgr::Instance().line.Get(), nullptr);
    // The trails may stay in the list after a restart; what counts is that none is left showing.
    for (const auto& proxy : PlayerMgr::Instance().lineProxyList) EXPECT_FALSE(proxy->gameObject()->activeSelf());
}

class OtherBladeTest : public BladeTest, public testing::WithParamInterface<int> {};

// Repeats the cut with the two other blades, along a slant from the upper left to the lower right
// of the chest. By the knife's timing, 1.3 s covers the approach and the whole sweep.
TEST_P(OtherBladeTest, CutsLikeTheKnife) {
    StartBattle(GetParam());
    ASSERT_NE(dynamic_cast<WeaponKnifeInfo*>(Weapon()), nullptr);
    Stroke(Screen(kChest + engine::Vector3(-0.3f, 0.1f, 0)), Screen(kChest + engine::Vector3(0.3f, -0.1f, 0)));
    game->Seconds(1.3f);
    EXPECT_FALSE(Of(SendType::BulletHit).empty());
    EXPECT_GT(DollFill(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(AxeAndStick, OtherBladeTest, testing::Values(1009, 1013));

TEST_F(BladeTest, PuttingTheBladeAwayEndsItsStroke) {
    StartBattle(1005);
    auto* knife = dynamic_cast<WeaponKnifeInfo*>(Weapon());
    ASSERT_NE(knife, nullptr);
    // Lifted just before the restart: the blade is still flying out to the line's start.
    Stroke(Screen(kChest + engine::Vector3(-0.3f, 0, 0)), Screen(kChest + engine::Vector3(0.3f, 0, 0)));
    game->Frame();
    // Proves that the stroke was taken up, without which the quiet after the restart would show
    // nothing.
    ASSERT_EQ(Of(SendType::WeaponFollowRelatives).size(), 1u);
    Send::SendMsg(SendType::RestartGame);
    // Dropped here so that the later check sees only hits posted after the restart.
    ClearPosted();
    // Also longer than the whole 1.4 s stroke, so a step left over from it would have run and
    // shown itself.
    game->Seconds(2.0f);  // the next stage is built and the knife taken out in the main menu
    ASSERT_EQ(Weapon(), knife);
    EXPECT_FALSE(knife->boxCollider->enabled()) << "the approach's end must not switch the blade on";
    EXPECT_TRUE(Of(SendType::BulletHit).empty()) << "nothing is cut in the main menu";
    EXPECT_LT(glm::length(knife->Trans()->position() - knife->originPos), 1e-5f);
    EXPECT_LT(glm::length(knife->Trans()->eulerAngles() - knife->originAngle), 1e-3f);
}

TEST_F(BladeTest, ThePauseWindowFreezesTheBattleUntilItResumes) {
    StartBattle(1005);
    auto* knife = dynamic_cast<WeaponKnifeInfo*>(Weapon());
    ASSERT_NE(knife, nullptr);
    Stroke(Screen(kChest + engine::Vector3(-0.3f, 0, 0)), Screen(kChest + engine::Vector3(0.3f, 0, 0)));
    // About 0.33 s after the stroke: the 0.1 s approach is done and less than a quarter of the
    // sweep.
    game->Frames(20);  // mid-sweep
    ASSERT_TRUE(game->Click("BattleWindow", "Root/btnRetry")) << game->lastError;
    // The pause gets two frames to take hold before the fill, the position and the hit count are
    // noted.
    game->Frames(2);
    const float fill = DollFill();
    const engine::Vector3 blade = knife->Trans()->position();
    const std::size_t hits = Of(SendType::BulletHit).size();
    // More than the rest of the stroke needs, so a sweep that ran on under the pause would have
    // finished and moved the blade.
    game->Seconds(2.0f);
    EXPECT_FLOAT_EQ(DollFill(), fill);
    EXPECT_EQ(Of(SendType::BulletHit).size(), hits) << "the blade cuts nothing while paused";
    EXPECT_EQ(knife->Trans()->position(), blade) << "the sweep stands still";
    ASSERT_TRUE(game->Click("PauseWindow", "Root/btnContinue")) << game->lastError;
    // About 1.1 s of the stroke was left, so by now the blade has finished its sweep and gone
    // home, away from where it was frozen.
    game->Seconds(1.5f);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_NE(knife->Trans()->position(), blade) << "the sweep goes on";
    EXPECT_GE(DollFill(), fill);
}

}  // namespace
