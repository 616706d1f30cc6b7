// What is left of the doll of level 1 once parts have broken away: a piece that no longer hangs
// from a standing foot falls and lies on the floor, the leg still standing keeps standing, and
// the freed bones come to rest on the floor rather than through it. A leg left lying on the floor
// can still be cut, by a player's stroke and by the bot's blade.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/anim/puppet_master.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/input_script.h"
#include "engine/scene/game_object.h"
#include "game/app/auto_player.h"
#include "game/battle/ball_cluster.h"
#include "game/battle/battle_mgr.h"
#include "game/battle/doll_info.h"
#include "game/battle/doll_mgr.h"
#include "game/core/local_save.h"
#include "game/core/send.h"
#include "game/weapons/weapon_mgr.h"
#include "tests/game/support/game_harness.h"

namespace {

// Body indices of the doll's parts (its skin list).
enum Part {
    Pelvis,
    Spine,
    Chest,
    Head,
    UpperArmL,
    LowerArmL,
    UpperArmR,
    LowerArmR,
    UpperLegL,
    LowerLegL,
    FootL,
    UpperLegR,
    LowerLegR,
    FootR
};

struct RemainsCase {
    const char* name;
    std::vector<int> breaks;               ///< parts broken directly, one after another
    std::vector<std::vector<int>> pieces;  ///< what is left, piece by piece
    friend void PrintTo(const RemainsCase& c, std::ostream* os) { *os << c.name; }
};

DollInfo& Doll() {
    return *DollMgr::Instance().curDollInfo;
}
BallRootProxy& Cluster(int part) {
    return *Doll().ballRootProxyList[static_cast<std::size_t>(part)];
}
// Contact hits on the part's balls, as a blade lands them, until it breaks away.
void Break(int part) {
    BallRootProxy& cluster = Cluster(part);
    const std::vector<MiniBallProxy*> balls = cluster.BallList;
    for (MiniBallProxy* ball : balls)
        if (!cluster.isBreak && !ball->isBallFall) Send::SendMsg(SendType::BulletHit, {ball->gameObject(), 0.0f});
    ASSERT_TRUE(cluster.isBreak) << part;
}
int BallsLeft(int part) {
    const std::vector<MiniBallProxy*>& balls = Cluster(part).BallList;
    return static_cast<int>(
        std::count_if(balls.begin(), balls.end(), [](const MiniBallProxy* b) { return !b->isBallFall; }));
}

class Remains : public testing::TestWithParam<RemainsCase> {
protected:
    GameHarness game;

    void SetUp() override {
        game.Boot();
        ASSERT_TRUE(game.Click("MainWindow", "Root/btnStart")) << game.lastError;
        game.Seconds(0.5f);
    }
};

TEST_P(Remains, EveryPieceAndEveryFreedBoneComesToRestOnTheFloor) {
    const RemainsCase& c = GetParam();
    for (int part : c.breaks) {
        Break(part);
        game.Seconds(0.5f);
    }
    game.Seconds(2);
    for (const std::vector<int>& piece : c.pieces) {
        // The lowest ball of the piece meets the floor (y = 0): neither above it nor sunk through.
        const MiniBallProxy* lowest = nullptr;
        for (int part : piece) {
            ASSERT_FALSE(Cluster(part).linkProxy()->isBreak) << part;
            for (const MiniBallProxy* ball : Cluster(part).BallList)
                if (!ball->isBallFall &&
                    (!lowest || ball->transform()->position().y < lowest->transform()->position().y))
                    lowest = ball;
            const engine::Rigidbody* body = Cluster(part).Muscle().rigidbody.Get();
            EXPECT_NEAR(body->velocity().y, 0, 0.1f) << "part " << part;
        }
        ASSERT_NE(lowest, nullptr);
        const float radius = 0.5f * lowest->transform()->lossyScale().x;
        EXPECT_NEAR(lowest->transform()->position().y, 0, radius + 0.02f) << "piece of part " << piece.front();
    }
    // Every freed bone lies on the floor, still.
    int bones = 0;
    for (const engine::Ref<BallRootProxy>& cluster : Doll().ballRootProxyList) {
        if (!cluster->isBreak) continue;
        for (const engine::Ref<engine::Transform>& bone : cluster->boneList) {
            const engine::Vector3 at = bone->position();
            const engine::Vector3 scale = bone->lossyScale();
            const float thickness = 0.5f * std::max(scale.x, scale.z);
            EXPECT_GT(at.y, 0) << bone->name();
            EXPECT_LT(at.y, thickness + 0.02f) << bone->name();
            EXPECT_NEAR(bone->gameObject()->GetComponent<engine::Rigidbody>()->velocity().y, 0, 0.1f) << bone->name();
            ++bones;
        }
    }
    EXPECT_GT(bones, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Doll, Remains,
    testing::Values(
        // The upper body without its hips and arms above the one leg left: it drops onto the floor.
        RemainsCase{"HeadAndSpineOverOneLeg",
                    {UpperLegL, UpperArmL, UpperArmR, Pelvis},
                    {{Spine, Chest, Head}, {UpperLegR, LowerLegR, FootR}}},
        // Both legs gone: the doll dies, and the body lies on the floor, not above it.
        RemainsCase{"BothLegs", {UpperLegL, UpperLegR}, {{Pelvis, Spine, Chest, Head, UpperArmL, LowerArmL}}},
        // The chest takes the head along; the arms no longer hang from anything and fall.
        RemainsCase{"Chest",
                    {Chest},
                    {{UpperArmL, LowerArmL},
                     {UpperArmR, LowerArmR},
                     {Pelvis, Spine, UpperLegL, LowerLegL, FootL, UpperLegR, LowerLegR, FootR}}}),
    [](const testing::TestParamInfo<RemainsCase>& c) { return std::string(c.param.name); });

// With the knife in hand, everything but the left thigh and shin is cut away; without its foot
// the leg falls and lies along the floor, pointing away: on screen a narrow patch low down, with
// the floor (in front of the backdrop) all around it.
class LyingLeg : public testing::Test {
protected:
    engine::platform::InputScript script;  ///< the bot's strokes, when it plays
    GameHarness game{GameHarness::Options{.script = &script}};

    void SetUp() override {
        LocalSave::SetInt(WeaponMgr::USE_WEAPON, 1005);
        game.Boot();
        ASSERT_TRUE(game.Click("MainWindow", "Root/btnStart")) << game.lastError;
        game.Seconds(0.5f);
        for (int part : {UpperLegR, Pelvis, Chest, Spine, UpperArmL, UpperArmR, FootL}) {
            Break(part);
            game.Seconds(0.5f);
        }
        game.Seconds(2);
        for (int part : {UpperLegL, LowerLegL}) {
            ASSERT_GT(BallsLeft(part), 0);
            float top = 0;
            for (const MiniBallProxy* ball : Cluster(part).BallList)
                if (!ball->isBallFall) top = std::max(top, ball->transform()->position().y);
            ASSERT_LT(top, 0.3f) << "the leg lies on the floor";
        }
        ASSERT_EQ(BattleMgr::Instance().State(), BattleState::Game);
    }
    // The middle of what is left of the shin, as a world point.
    static engine::Vector3 Shin() {
        engine::Vector3 sum(0);
        for (const MiniBallProxy* ball : Cluster(LowerLegL).BallList)
            if (!ball->isBallFall) sum += ball->transform()->position();
        return sum / static_cast<float>(BallsLeft(LowerLegL));
    }
};

TEST_F(LyingLeg, OneStrokeAcrossItCutsIt) {
    const int before = BallsLeft(LowerLegL);
    const engine::Vector2 at = GameHarness::ScreenPoint(Shin());
    const engine::Vector2 from = at - engine::Vector2(120, 0), to = at + engine::Vector2(120, 0);
    game.Press(from);
    game.Frame();
    for (int i = 1; i <= 12; ++i) {
        game.Move(from + (to - from) * (static_cast<float>(i) / 12.0f));
        game.Frame();
    }
    game.Release(to);
    game.Seconds(1.5f);  // out to the line, along it, and back
    EXPECT_LT(BallsLeft(LowerLegL), before);
}

TEST_F(LyingLeg, TheBotWithTheKnifeFinishesIt) {
    // The bot strokes across a ball of the remnant, starting well to its side: unless each line
    // is swept to its end before the next, the blade never gets as far as the leg.
    bool won = false;
    Send::RegisterMsg(SendType::GameWin, BroadcastCallBack(this, 1, [&won](const MsgArgs&) { won = true; }));
    engine::GameObject::Create("AutoPlayer")->AddComponent<AutoPlayer>(script, AutoPlayer::Settings{}, nullptr);
    for (int second = 0; second < 30 && !won; ++second) game.Seconds(1);
    Send::UnregisterMsg(SendType::GameWin, BroadcastCallBack(this, 1, nullptr));
    EXPECT_TRUE(won) << BallsLeft(UpperLegL) + BallsLeft(LowerLegL) << " balls of the leg left";
}

}  // namespace
