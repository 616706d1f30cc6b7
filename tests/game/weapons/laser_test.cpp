// The laser on the headless game: one beam per hold that grows for 0.4 s and then holds, resets
// at once on release, and hits the balls that enter it.
#include <map>

#include "game/weapons/weapon_laser.h"
#include "tests/game/weapons/weapon_game.h"

namespace {

class LaserTest : public WeaponGame {
protected:
    WeaponLaserInfo* Laser() const { return dynamic_cast<WeaponLaserInfo*>(Weapon()); }
    float BeamLength() const {
        const LaserProxy* beam = Laser() ? Laser()->laserProxy.Get() : nullptr;
        return beam && beam->LR ? beam->LR->GetPosition(1).z : -1.0f;
    }
};

TEST_F(LaserTest, AHoldStartsOneBeamThatGrowsForPointFourSecondsThenHolds) {
    StartBattle(1006);
    ASSERT_NE(Laser(), nullptr);
    game->Press(Screen(kChest));
    game->Frame();
    game->Seconds(0.3f);  // the 0.1 s turn, then 0.2 s of growth
    const float growing = BeamLength();
    EXPECT_GT(growing, 0.5f);
    game->Seconds(0.5f);
    const float grown = BeamLength();
    // 12 × the frame time per frame for 0.4 s: 4.8 units at 60 frames a second.
    EXPECT_NEAR(grown, 4.8f, 0.25f);
    EXPECT_GT(grown, growing);
    // Drags re-aim while the beam stays on; nothing restarts it.
    for (int i = 1; i <= 10; ++i) {
        game->Move(Screen(kChest + engine::Vector3(0.04f * static_cast<float>(i), 0, 0)));
        game->Frame();
    }
    game->Seconds(1.0f);
    EXPECT_FLOAT_EQ(BeamLength(), grown);
    EXPECT_EQ(WeaponMgr::Instance().shots, 1) << "one beam start for the whole hold";
    EXPECT_GE(Of(SendType::WeaponFollow).size(), 9u);  // the press and the drags

    game->Release(Screen(kChest));
    game->Frame();
    EXPECT_FLOAT_EQ(BeamLength(), 0.0f);
    EXPECT_FALSE(Laser()->laserProxy->IsShow());
    EXPECT_FALSE(Laser()->laserPS->gameObject()->activeSelf()) << "the muzzle glow goes out";
}

TEST_F(LaserTest, ReleasingWhileItGrowsResetsTheBeamAtOnce) {
    StartBattle(1006);
    game->Press(Screen(kChest));
    game->Frame();
    game->Seconds(0.2f);
    ASSERT_GT(BeamLength(), 0.0f);
    game->Release(Screen(kChest));
    game->Frame();
    EXPECT_FLOAT_EQ(BeamLength(), 0.0f);
    game->Seconds(0.3f);
    EXPECT_FLOAT_EQ(BeamLength(), 0.0f) << "a released beam does not grow on";
}

TEST_F(LaserTest, TheBeamHitsEachBallThatEntersItOnce) {
    StartBattle(1006);
    game->Press(Screen(kChest));
    game->Frame();
    game->Seconds(1.5f);
    std::map<const void*, int> reports;
    for (const Posted* hit : Of(SendType::BulletHit)) {
        ++reports[MsgArg<engine::GameObject*>(hit->args, 0)];
        EXPECT_FLOAT_EQ(MsgArg<float>(hit->args, 1), 0.0f);
    }
    ASSERT_FALSE(reports.empty());
    for (const auto& [ball, count] : reports) EXPECT_EQ(count, 1);
    EXPECT_EQ(Of(SendType::HitComplete).size(), Of(SendType::BulletHit).size());
    EXPECT_GT(DollFill(), 0.0f);
}

TEST_F(LaserTest, PutAwayWhileFiringItComesBackReadyToFire) {
    StartBattle(1006);
    game->Press(Screen(kChest));
    game->Frame();
    game->Seconds(0.6f);
    // The weapon is put away with the beam on; the lift reaches no battle window.
    Send::SendMsg(SendType::RestartGame);
    game->Release(Screen(kChest));
    game->Seconds(0.5f);
    ASSERT_NE(Laser(), nullptr);
    ASSERT_TRUE(game->Click("MainWindow", "Root/btnStart")) << game->lastError;
    game->Frames(2);
    game->Press(Screen(kChest));
    game->Frame();
    game->Seconds(0.5f);
    EXPECT_GT(BeamLength(), 1.0f);
}

}  // namespace
