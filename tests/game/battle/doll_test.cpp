// The doll's rules on small made-to-measure dolls: the area spread, breaking parts, pushes, leg
// names, the set-up's stop at a missing key, the ball's fall, link timing and the win.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/base/format.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/physics/physics.h"
#include "game/battle/battle_mgr.h"
#include "game/battle/doll_mgr.h"
#include "game/battle/doll_proxies.h"
#include "game/battle/link_proxy.h"
#include "game/battle/role_data_mgr.h"
#include "game/core/game_layers.h"
#include "tests/game/battle/doll_lab.h"
#include "tests/game/support/log_capture.h"

namespace {

std::string Key(int part, int index) {
    return engine::Format("{0}_{1}", part, index);
}

LabSpec OnePart(int balls, std::string name = "spineLink") {
    LabSpec spec;
    spec.parts.push_back({"spine", std::move(name), balls});
    return spec;
}

// Ball i's first ring is its child 2i + 1 and its second ring its child 2i + 2: a tree, so every
// ball is reached along one path only and the collected count shows how deep the spread went.
struct SpreadCase {
    float radius;
    int levels;  ///< levels of the spread, the hit ball's own included
};

class SpreadDepth : public testing::TestWithParam<SpreadCase> {};

TEST_P(SpreadDepth, LevelsByRadiusAndRingsPerLevel) {
    constexpr int kBalls = 2047;  // ten levels below the hit ball
    LabSpec spec = OnePart(kBalls);
    spec.parts[0].bones = 0;
    spec.rings = [](int, int i) -> std::pair<std::vector<std::string>, std::vector<std::string>> {
        std::vector<std::string> a, b;
        if (2 * i + 1 < kBalls) a.push_back(Key(0, 2 * i + 1));
        if (2 * i + 2 < kBalls) b.push_back(Key(0, 2 * i + 2));
        return {a, b};
    };
    DollLab lab(spec);
    MiniBallProxy& hit = lab.ball(0, 0);
    lab.Hit(0, 0, GetParam().radius);
    // Every level but the last takes both rings (two balls each), the last only the first.
    const int n = GetParam().levels;
    const int expected = (1 << n) - 2 + (1 << (n - 1));
    EXPECT_EQ(lab.doll().hitBallDic.size(), static_cast<std::size_t>(expected));
    EXPECT_EQ(hit.gameObject()->name(), "hit" + std::to_string(expected));
}

INSTANTIATE_TEST_SUITE_P(Radii, SpreadDepth,
                         testing::Values(SpreadCase{0.05f, 1}, SpreadCase{0.1f, 2}, SpreadCase{0.15f, 4},
                                         SpreadCase{0.2f, 5}, SpreadCase{0.5f, 10}),
                         [](const testing::TestParamInfo<SpreadCase>& p) {
                             return "r" + std::to_string(static_cast<int>(std::lround(p.param.radius * 100)));
                         });

TEST(Doll, AnAreaHitKnocksOffWhatItReachesAndAContactHitOnlyItsBall) {
    DollLab lab(OnePart(40));
    lab.Hit(0, 10, 0);
    EXPECT_EQ(lab.part(0).CurrentBallCount(), 39);
    EXPECT_TRUE(lab.doll().hitBallDic.empty());
    // Radius 0.1: two levels, so two balls on each side along the chain of first rings.
    lab.Hit(0, 30, 0.1f);
    EXPECT_EQ(lab.part(0).CurrentBallCount(), 39 - 5);
    for (int i : {28, 29, 30, 31, 32}) EXPECT_TRUE(lab.ball(0, i).isBallFall) << i;
    EXPECT_FALSE(lab.ball(0, 27).isBallFall);
    EXPECT_FALSE(lab.ball(0, 33).isBallFall);
    EXPECT_EQ(lab.Count(SendType::LevelFillChange), 2);
    EXPECT_FLOAT_EQ(lab.doll().GetFill(), 6.0f / 40.0f);
}

TEST(Doll, ASevenBallPartBreaksOnItsThirdDistinctBall) {
    DollLab lab(OnePart(7));
    BallRootProxy& part = lab.part(0);
    LinkProxy* link = part.linkProxy();
    ASSERT_TRUE(link);
    EXPECT_EQ(part.breakCount, 3);
    lab.Hit(0, 0);
    lab.Hit(0, 0);  // falling already: not a ball of the part any more
    lab.Hit(0, 1);
    EXPECT_FALSE(part.isBreak);
    EXPECT_EQ(part.hitBallList.size(), 2u);
    lab.Hit(0, 2);
    EXPECT_TRUE(part.isBreak);
    EXPECT_EQ(part.State(), ItemViewState::None);
    EXPECT_EQ(part.CurrentBallCount(), 0);
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(lab.ball(0, i).isBallFall) << i;
    EXPECT_EQ(lab.Count(SendType::DisconnectMuscle), 1);
    EXPECT_EQ(lab.Count(SendType::HitPart), 1);

    // The part is out of the doll, on its own small capsule and rigid body, on layer Player.
    engine::Transform* debris = DollMgr::Instance().destoryTR.Get();
    EXPECT_EQ(link->transform()->parent(), debris);
    EXPECT_EQ(link->gameObject()->layer(), GameLayer::Player);
    const auto* capsule = link->gameObject()->GetComponent<engine::CapsuleCollider>();
    ASSERT_TRUE(capsule);
    EXPECT_FLOAT_EQ(capsule->radius(), 0.01f);
    EXPECT_FLOAT_EQ(capsule->height(), 0.08f);
    EXPECT_EQ(capsule->direction(), 0);
    EXPECT_TRUE(link->gameObject()->GetComponent<engine::Rigidbody>());
    // Its bone falls free: under the debris root, solid, with a dynamic body.
    ASSERT_EQ(part.boneList.size(), 1u);
    engine::Transform* bone = part.boneList[0].Get();
    EXPECT_EQ(bone->parent(), debris);
    EXPECT_TRUE(bone->gameObject()->GetComponent<engine::CapsuleCollider>()->enabled());
    const auto* body = bone->gameObject()->GetComponent<engine::Rigidbody>();
    ASSERT_TRUE(body);
    EXPECT_FALSE(body->isKinematic());
    const float y = bone->position().y;
    lab.game().Seconds(0.3f);
    EXPECT_LT(bone->position().y, y - 0.2f);

    // The link's break event, a second later and every second after, breaks nothing twice.
    lab.game().Seconds(2.2f);
    EXPECT_TRUE(link->isCallBack);
    EXPECT_EQ(lab.Count(SendType::DisconnectMuscle), 1);
}

TEST(Doll, TwoHitsWithinTheWaitPushOnce) {
    LabSpec spec = OnePart(6);
    spec.pinned = false;  // a free body without gravity: its speed is the sum of the pushes
    DollLab lab(spec);
    BallRootProxy& part = lab.part(0);
    engine::Rigidbody* body = part.forceRB.Get();
    ASSERT_TRUE(body);
    const float oneStep = 200.0f / body->mass() * engine::Time::fixedDeltaTime;  // m/s from one push
    lab.Hit(0, 0);
    lab.game().Frame();
    lab.Hit(0, 1);
    lab.game().Frame();
    EXPECT_NEAR(body->velocity().z, oneStep, 0.02f * oneStep);
    EXPECT_TRUE(lab.ball(0, 0).isBallFall);
    EXPECT_TRUE(lab.ball(0, 1).isBallFall);
    lab.game().Seconds(0.25f);
    lab.Hit(0, 2);
    lab.game().Frame();
    EXPECT_NEAR(body->velocity().z, 2 * oneStep, 0.02f * oneStep);
}

TEST(Doll, LegNamesAreCaseSensitiveAndSpinePartsAreNeverLegs) {
    struct Case {
        const char* name;
        bool left, right;
    };
    const Case cases[] = {{"UpperLeg_leftLink", true, false},
                          {"Foot_rightLink", false, true},
                          {"Foot_LeftLink", false, true},
                          {"spine_LegLink", false, false},
                          {"HeadLink", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DollLab lab(OnePart(2, c.name));
        lab.Hit(0, 0);
        ASSERT_TRUE(lab.part(0).isBreak);
        EXPECT_EQ(lab.doll().IsLeftBreak(), c.left);
        EXPECT_EQ(lab.doll().IsRightBreak(), c.right);
    }
}

TEST(Doll, TheSecondLegBrokenPlaysDeathAndDeathIsFinal) {
    LabSpec spec;
    spec.parts = {{"UpperLeg_left", "UpperLeg_leftLink", 2, {}, {0.1f, 0.8f, 3.35f}},
                  {"UpperLeg_right", "UpperLeg_rightLink", 2, {}, {-0.1f, 0.8f, 3.35f}}};
    DollLab lab(spec);
    DollMgr::Instance().BreakLeg(true);
    DollMgr::Instance().BreakLeg(true);
    EXPECT_EQ(lab.doll().animState, AnimState::Idle);
    DollMgr::Instance().BreakLeg(false);
    EXPECT_EQ(lab.doll().animState, AnimState::Death);
    lab.doll().PlayAnim(AnimState::Idle);
    EXPECT_EQ(lab.doll().animState, AnimState::Death);
}

TEST(Doll, BallsThatLeaveTheFieldVanishAtOnce) {
    struct Case {
        engine::Vector3 at;
        bool stays;
    };
    const Case cases[] = {{{3.05f, 1, 3}, false}, {{-3.05f, 1, 3}, false}, {{0, 1, -0.05f}, false},
                          {{0, 1, 6.75f}, false}, {{2.9f, 1, 3}, true},    {{0, 1, 0.1f}, true}};
    DollLab lab(OnePart(6));
    for (int i = 0; i < 6; ++i) lab.Hit(0, i);
    for (int i = 0; i < 6; ++i) {
        MiniBallProxy& ball = lab.ball(0, i);
        ball.moveDir = engine::Vector3(0);  // no drift: the ball drops where it is put
        ball.transform()->SetPosition(cases[i].at);
    }
    lab.game().Frame();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(lab.ball(0, i).gameObject()->activeSelf(), cases[i].stays) << i;
}

TEST(Doll, AMissingKeyEndsThePartsSetUp) {
    LabSpec spec = OnePart(6);
    spec.missingKeys = {Key(0, 3)};
    DollLab lab(spec);
    BallRootProxy& part = lab.part(0);
    EXPECT_EQ(part.BallList.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(lab.doll().miniBallDic.count(MakeBallKey(0, i))) << i;
    for (int i = 3; i < 6; ++i) EXPECT_FALSE(lab.doll().miniBallDic.count(MakeBallKey(0, i))) << i;
    // The counts keep their earlier values, so the part breaks at its first hit.
    EXPECT_EQ(part.OriginBallCount(), 1);
    EXPECT_EQ(part.breakCount, 0);
    EXPECT_TRUE(part.boneList.empty());
    lab.Hit(0, 1);
    EXPECT_TRUE(part.isBreak);
}

TEST(Doll, TheWinIsPostedOnceWhenFillAndLinksBothComplete) {
    LabSpec spec;
    spec.parts = {{"spine", "spineLink", 2}, {"Head", "HeadLink", 2, {}, {0, 1.5f, 3.35f}}};
    DollLab lab(spec);
    EXPECT_EQ(lab.doll().connectList.size(), 2u);
    lab.Hit(0, 0);  // part 0 breaks: half the fill, one link of two
    EXPECT_EQ(lab.Count(SendType::GameWin), 0);
    EXPECT_EQ(lab.Count(SendType::DisconnectMuscle), 1);
    lab.Hit(1, 0);  // part 1: the fill is complete at its link, then its muscle is the last
    EXPECT_FLOAT_EQ(lab.doll().GetFill(), 1.0f);
    EXPECT_EQ(lab.doll().breakList.size(), 2u);
    EXPECT_EQ(lab.Count(SendType::GameWin), 1);
    EXPECT_EQ(lab.Count(SendType::AddLevel), 1);
    EXPECT_EQ(BattleMgr::Instance().State(), BattleState::GameOver);
    EXPECT_EQ(lab.doll().animState, AnimState::Death);
    // The same link reported again counts once; a stranger is logged and ignored.
    LogCapture log;
    Send::SendMsg(SendType::DisconnectMuscle, {lab.part(1).linkProxy()});
    Send::SendMsg(SendType::DisconnectMuscle, {static_cast<LinkProxy*>(nullptr)});
    EXPECT_EQ(lab.doll().breakList.size(), 2u);
    EXPECT_TRUE(LogCapture::Has(log.errors, "Linkproxy is null!"));
    EXPECT_EQ(lab.Count(SendType::GameWin), 1);
}

TEST(Doll, ADollWithoutBallsNeverWins) {
    LabSpec spec = OnePart(3);
    spec.missingKeys = {Key(0, 0)};
    DollLab lab(spec);
    EXPECT_EQ(lab.doll().OriginBallCount(), 1);  // the default count of a part set up without balls
    EXPECT_FLOAT_EQ(lab.doll().GetFill(), 0.0f);
    DollLab empty(OnePart(0));
    EXPECT_TRUE(std::isnan(empty.doll().GetFill()));
    empty.doll().CheckWin();
    EXPECT_EQ(empty.Count(SendType::GameWin), 0);
}

TEST(Doll, BreakingALinkSkipsADependentAlreadyBrokenAndItsOwnDependents) {
    LabSpec spec;
    spec.parts = {{"UpperArm_left", "UpperArm_leftLink", 2, {1}, {0.3f, 1.4f, 3.35f}},
                  {"LowerArm_left", "LowerArm_leftLink", 2, {2}, {0.55f, 1.4f, 3.35f}},
                  {"Hand_left", "Hand_leftLink", 2, {}, {0.8f, 1.4f, 3.35f}}};
    DollLab lab(spec);
    engine::Transform* debris = DollMgr::Instance().destoryTR.Get();
    lab.part(1).linkProxy()->Break(debris);
    lab.part(0).linkProxy()->TryBreakLink(debris, true);
    EXPECT_TRUE(lab.part(0).linkProxy()->isBreak);
    EXPECT_FALSE(lab.part(2).linkProxy()->isBreak);
}

TEST(Doll, ADirectBreakWaitsASecondWhileADependentFallsApartOnTouchingTheFloor) {
    LabSpec spec;
    spec.parts = {{"UpperLeg_left", "UpperLeg_leftLink", 2, {1}, {0.1f, 0.6f, 3.35f}},
                  {"LowerLeg_left", "LowerLeg_leftLink", 4, {}, {0.1f, 0.3f, 3.35f}}};
    DollLab lab(spec);
    LinkProxy* upper = lab.part(0).linkProxy();
    LinkProxy* lower = lab.part(1).linkProxy();
    lab.Hit(0, 0);  // breaks the upper leg, and the lower one along with it
    ASSERT_TRUE(upper->isBreak);
    ASSERT_TRUE(lower->isBreak);
    EXPECT_FALSE(lower->isCurrent);
    EXPECT_FALSE(lab.part(1).isBreak);  // its balls stay on it while it falls
    int lowerFrame = -1, upperFrame = -1;
    for (int frame = 1; frame <= 70; ++frame) {
        lab.game().Frame();
        if (lowerFrame < 0 && lower->isCallBack) lowerFrame = frame;
        if (upperFrame < 0 && upper->isCallBack) upperFrame = frame;
    }
    // 0.3 m down takes about a quarter of a second; the direct break waits its full second.
    EXPECT_GT(lowerFrame, 10);
    EXPECT_LT(lowerFrame, 30);
    EXPECT_TRUE(lab.part(1).isBreak);
    EXPECT_NEAR(upperFrame, 60, 1);
    EXPECT_EQ(lab.Count(SendType::DisconnectMuscle), 2);
}

TEST(Doll, APartFallingApartOnItsOwnUpdatesTheProgressAndCanWin) {
    LabSpec spec;
    // The spine stays on, so the win can only come from the fill (10 of 11 balls).
    spec.parts = {{"UpperLeg_left", "UpperLeg_leftLink", 2, {1}, {0.1f, 0.6f, 3.35f}},
                  {"LowerLeg_left", "LowerLeg_leftLink", 8, {}, {0.1f, 0.3f, 3.35f}},
                  {"Spine", "spineLink", 1, {}, {0, 1.2f, 3.35f}}};
    DollLab lab(spec);
    lab.doll().passPrecent = 0.9f;
    lab.Hit(0, 0);  // the upper leg breaks away, taking the lower one, still whole, with it
    const int fillChanges = lab.Count(SendType::LevelFillChange);
    ASSERT_LT(lab.doll().GetFill(), 0.9f);
    ASSERT_EQ(lab.Count(SendType::GameWin), 0);
    lab.game().Frames(40);  // the lower leg touches the floor and falls apart
    ASSERT_TRUE(lab.part(1).isBreak);
    EXPECT_EQ(lab.Count(SendType::LevelFillChange), fillChanges + 1) << "the bar follows the fill";
    EXPECT_NEAR(lab.doll().GetFill(), 10.0f / 11.0f, 1e-5f);
    EXPECT_EQ(lab.Count(SendType::GameWin), 1) << "a fill past the pass mark wins without another hit";
}

TEST(Doll, AKnockedOffBallFallsHopsSlidesAndVanishesOnTheSharedGenerator) {
    DollLab lab(OnePart(4));  // one hit does not break it: this ball alone draws
    MiniBallProxy& ball = lab.ball(0, 0);
    const float startY = ball.transform()->position().y;
    engine::Random::InitState(77);
    lab.Hit(0, 0);
    // The fall's drift: x then z from the shared generator, made unit length.
    engine::Random::InitState(77);
    const float dx = engine::Random::Range(-5.0f, 5.0f), dz = engine::Random::Range(-5.0f, 5.0f);
    EXPECT_EQ(ball.originDir, engine::Vector3(dx, 0, dz));
    EXPECT_NEAR(glm::length(ball.moveDir), 1.0f, 1e-5f);
    EXPECT_FALSE(ball.spCollider->enabled());
    EXPECT_EQ(ball.gameObject()->layer(), GameLayer::HitBall);
    EXPECT_EQ(ball.transform()->parent(), DollMgr::Instance().destoryTR.Get());

    // Down by 1.5 g × t² × dt a frame until the floor.
    float y = startY, t = 0;
    int landing = 0;
    const float dt = engine::Time::fixedDeltaTime;
    while (y > 0) {
        t += dt;
        y = std::max(0.0f, y - 1.5f * 9.8f * t * t * dt);
        ++landing;
    }
    lab.game().Frames(landing - 1);
    EXPECT_GT(ball.transform()->position().y, 0);
    EXPECT_FALSE(ball.hasJump);
    lab.game().Frame();
    EXPECT_TRUE(ball.hasJump);
    EXPECT_GE(ball.JumpSpeed, 0.75f);
    EXPECT_LE(ball.JumpSpeed, 2.0f);
    // The one hop ends on the floor and the slide starts, moving toward zero one unit each way.
    while (ball.isJump) lab.game().Frame();
    EXPECT_EQ(ball.transform()->position().y, 0);
    EXPECT_TRUE(ball.isBallMove);
    EXPECT_GE(ball.groundTime, 0.25f - dt);
    EXPECT_LE(ball.groundTime, 1.5f);
    auto towardZero = [](float v) { return v > 0 ? std::max(0.0f, v - 1) : std::min(0.0f, v + 1); };
    EXPECT_EQ(ball.groundDir, engine::Vector3(towardZero(dx), 0, towardZero(dz)));
    // The generator gave the hop and the slide their three draws, in that order, and no more.
    engine::Random::InitState(77);
    for (int i = 0; i < 2; ++i) engine::Random::Range(-5.0f, 5.0f);
    EXPECT_FLOAT_EQ(ball.JumpSpeed, engine::Random::Range(0.75f, 2.0f));
    const float groundTime = engine::Random::Range(0.25f, 1.5f);
    EXPECT_FLOAT_EQ(ball.GroundMoveSpeed, engine::Random::Range(0.25f, 0.7f));
    // The slide runs groundTime / GroundMoveSpeed seconds, then a second's countdown.
    const float slide = groundTime / ball.GroundMoveSpeed;
    lab.game().Seconds(slide + 0.9f);
    EXPECT_TRUE(ball.gameObject()->activeSelf());
    EXPECT_TRUE(ball.isHide);
    lab.game().Seconds(0.2f);
    EXPECT_FALSE(ball.gameObject()->activeSelf());
}

TEST(Doll, TheDeathAnimationSwitchesTheBallsOffUntilDeathOver) {
    DollLab lab(OnePart(3));
    // A doll without an animator controller plays no death: the balls stay hittable.
    lab.doll().PlayAnim(AnimState::Death);
    EXPECT_TRUE(lab.ball(0, 0).spCollider->enabled());
    // The relay without subscribers does nothing; with the doll's, DeathOver switches them on.
    AnimCallBack lonely;
    lonely.CallBack("DeathOver");
    lab.part(0).SetCollider(false);
    lab.doll().callBack->CallBack("Other");
    EXPECT_FALSE(lab.ball(0, 1).spCollider->enabled());
    lab.doll().callBack->CallBack("DeathOver");
    EXPECT_TRUE(lab.ball(0, 1).spCollider->enabled());
}

TEST(Doll, DeathOverSwitchesOnOnlyTheBallsStillOnTheDoll) {
    DollLab lab(OnePart(6));
    lab.Hit(0, 0);
    lab.Hit(0, 1);
    lab.part(0).SetCollider(false);
    lab.doll().callBack->CallBack("DeathOver");
    EXPECT_FALSE(lab.ball(0, 0).spCollider->enabled()) << "a knocked-off ball stays off";
    EXPECT_FALSE(lab.ball(0, 1).spCollider->enabled());
    for (int i = 2; i < 6; ++i) EXPECT_TRUE(lab.ball(0, i).spCollider->enabled()) << i;
}

TEST(RoleData, ALaterRecordWinsAndAMissingFileLeavesTheTableEmpty) {
    const auto records =
        RoleDataMgr::GetData(R"({"target":[{"ballKey":"0_0","near1StrList":["0_1"],"near2StrList":[]},)"
                             R"({"ballKey":"0_1","near1StrList":["0_0"],"near2StrList":["0_2"]},)"
                             R"({"ballKey":"0_0","near1StrList":[],"near2StrList":["0_1"]}]})");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].near2StrList, std::vector<std::string>{"0_2"});
    // The second record of 0_0 replaces the first in its place; 0_2 names no record and is dropped.
    const RoleDataTable table = RoleDataTable::FromRecords(records);
    ASSERT_EQ(table.size(), 2u);
    ASSERT_EQ(table.Find(0, 0), 0);
    ASSERT_EQ(table.Find(0, 1), 1);
    EXPECT_TRUE(table.Ring(0, 0).empty()) << "the earlier first ring is gone";
    EXPECT_EQ(std::vector<std::uint16_t>(table.Ring(0, 1).begin(), table.Ring(0, 1).end()),
              std::vector<std::uint16_t>{1});
    EXPECT_EQ(std::vector<std::uint16_t>(table.Ring(1, 0).begin(), table.Ring(1, 0).end()),
              std::vector<std::uint16_t>{0});
    EXPECT_TRUE(table.Ring(1, 1).empty());

    DollLab lab(OnePart(2));  // the doll's build has emptied the table
    RoleDataMgr& data = RoleDataMgr::Instance();
    EXPECT_TRUE(data.RoleDataDic().empty());
    EXPECT_EQ(lab.Count(SendType::ClearDollData), 1);
    Send::SendMsg(SendType::TryLoadRoleData, {4242});
    EXPECT_TRUE(data.RoleDataDic().empty());
    Send::SendMsg(SendType::TryLoadRoleData, {1001});
    EXPECT_EQ(data.RoleDataDic().size(), 2u);
    EXPECT_THROW(RoleDataMgr::GetData("not doll data"), std::exception);
}

}  // namespace

TEST(Doll, ATenthLeftLyingFlatBehindItsPlaceIsOutOfReach) {
    for (const float height : {0.3f, 1.0f}) {
        LabSpec spec;
        // 18 balls standing at the doll's place, and 2 of another part low behind it (or not low).
        spec.parts = {{"spine", "spineLink", 18, {}, {0, 1.0f, 3.35f}},
                      {"LowerLeg_left", "LowerLeg_leftLink", 2, {}, {0.1f, height, 3.8f}}};
        DollLab lab(spec);
        EXPECT_FALSE(lab.doll().RemnantFlatBehind(3.35f)) << "most of the doll still stands";
        for (int i = 0; i < 18; ++i) lab.Hit(0, i);
        ASSERT_GE(lab.doll().GetFill(), 0.9f);
        EXPECT_EQ(lab.doll().RemnantFlatBehind(3.35f), height < 0.5f) << height;
        EXPECT_FALSE(lab.doll().RemnantFlatBehind(3.9f)) << "not behind a place deeper than the remains";
    }
}
