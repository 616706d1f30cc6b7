// The bows on the headless game: an arrow sits loaded on the muzzle, the crossbow fires while
// held once per reload plus interval, the bow once per release, and a release while reloading
// shoots nothing.
#include "game/weapons/weapon_bow.h"
#include "tests/game/weapons/weapon_game.h"

namespace {

class BowTest : public WeaponGame {
protected:
    /// Arrows released from the bow and still flying.
    static int ArrowsFlying() {
        int n = 0;
        for (const auto& bullet : BulletMgr::Instance().bulletInfoList)
            if (auto* arrow = dynamic_cast<BulletArrowInfo*>(bullet.get()))
                n += arrow->isShot && arrow->State == ItemViewState::Use ? 1 : 0;
        return n;
    }
};

TEST_F(BowTest, TheArrowSitsLoadedOnTheMuzzle) {
    StartBattle(1010);
    BulletInfo* arrow = BulletMgr::Instance().archerBullet;
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->State, ItemViewState::Use);
    EXPECT_EQ(arrow->Trans->parent(), Weapon()->FireTR());
    EXPECT_TRUE(arrow->ItemGO->activeInHierarchy());
}

TEST_F(BowTest, CrossbowShootsEveryReloadPlusIntervalWhileHeld) {
    StartBattle(1020);  // reload 0.3 s, ShotTime 0.3 s
    game->Press(Screen(kChest));
    game->Frame();
    const std::uint64_t press = engine::Time::frameCount();
    game->Seconds(2.5f);
    game->Release(Screen(kChest));
    game->Frame();
    const auto shots = Of(SendType::ArcherShot);
    ASSERT_GE(shots.size(), 4u);
    EXPECT_EQ(shots[0]->frame, press) << "the first arrow flies at once";
    for (std::size_t i = 1; i < shots.size(); ++i) {
        // 0.3 s reloading, then 0.3 s gathered while loaded (the loading frame counts): 35 frames,
        // plus at most a frame for each wait.
        const auto gap = shots[i]->frame - shots[i - 1]->frame;
        EXPECT_GE(gap, 35u);
        EXPECT_LE(gap, 37u);
    }
    // Each arrow flies at ten times the way to the aim: there in 0.1 s.
    auto* bow = dynamic_cast<WeaponCrossbowInfo*>(Weapon());
    ASSERT_NE(bow, nullptr);
    const engine::Vector3 velocity = MsgArg<engine::Vector3>(shots.back()->args, 0);
    EXPECT_LT(glm::length(velocity - (bow->endPos - bow->FireTR()->position())), 0.05f);
    EXPECT_GT(DollFill(), 0.0f);
}

TEST_F(BowTest, TwoBowReleasesWithinTheReloadShootOneArrow) {
    StartBattle(1010);
    for (int i = 0; i < 2; ++i) {
        game->Press(Screen(kChest));
        game->Frames(3);
        game->Release(Screen(kChest));
        game->Frame();
    }
    EXPECT_EQ(Of(SendType::ArcherShot).size(), 2u);
    EXPECT_EQ(ArrowsFlying(), 1);
    EXPECT_EQ(WeaponMgr::Instance().shots, 1);
    game->Seconds(0.3f);
    EXPECT_NE(BulletMgr::Instance().archerBullet, nullptr) << "reloaded";
}

TEST_F(BowTest, HoldingTheBowShootsNothingUntilRelease) {
    StartBattle(1010);
    game->Press(Screen(kChest));
    game->Frame();
    game->Seconds(1.0f);
    EXPECT_TRUE(Of(SendType::ArcherShot).empty());
    game->Release(Screen(kChest));
    game->Frame();
    EXPECT_EQ(Of(SendType::ArcherShot).size(), 1u);
    game->Seconds(0.3f);
    EXPECT_FALSE(Of(SendType::BulletHit).empty());
}

}  // namespace
