// The control schemes the remote configuration switches on, on the headless game: the joystick
// (steer by dragging, fire at the marker) and hold-and-release (fire again and again while held).
#include "game/platform/hw.h"
#include "game/weapons/weapon_hold_release.h"
#include "game/weapons/weapon_joystick.h"
#include "tests/game/weapons/weapon_game.h"

namespace {

// Starts battles with the remote joystick or hold-and-release switch on and checks how the
// resulting weapon classes respond to touches. Input goes in through the harness as presses, moves
// and releases, each followed by at least one frame, and results are read from the posted messages
// and the weapon's own fields. The joystick tests look at the marker and the turn of the weapon;
// the hold-and-release tests count throws, bullets and bursts over a known number of frames.
class SchemeTest : public WeaponGame {
protected:
    // The switches are set before the battle starts, since they decide which class the same weapon
    // id yields: 1001 with the joystick on is a WeaponGunJSInfo.
    void StartWith(int weaponId, bool joyStick, bool holdRelease) {
        RemoteData remote;
        remote.joyStick = joyStick ? 1 : 0;
        remote.holdRelease = holdRelease ? 1 : 0;
        HW::UseRemoteData(remote);
        StartBattle(weaponId);
    }
    // The remote data is static state that outlives a test, so the defaults are put back for
    // whatever runs next.
    void TearDown() override { HW::UseRemoteData(RemoteData{}); }

    static engine::Vector2 Corner() { return {50, 150}; }  // the floor, far from the doll and the buttons
};

TEST_F(SchemeTest, AJoystickPressFiresAtTheMarkerWhateverThePointTouched) {
    StartWith(1001, true, false);
    auto* gun = dynamic_cast<WeaponGunJSInfo*>(Weapon());
    ASSERT_NE(gun, nullptr);
    // Drops what the start of the battle posted, so that the marker and the shot found below come
    // from the press.
    ClearPosted();
    game->Press(Corner());
    game->Frame();
    const auto marks = Of(SendType::SyncFocus);
    ASSERT_FALSE(marks.empty()) << "the press moves the marker to where the muzzle points";
    const engine::Vector3 marker = MsgArg<engine::Vector3>(marks.back()->args, 0);
    EXPECT_TRUE(MsgArg<bool>(marks.back()->args, 1)) << "smoothly";
    const auto shots = Of(SendType::CreateBullet);
    ASSERT_EQ(shots.size(), 1u) << "the first shot at once";
    EXPECT_LT(glm::length(MsgArg<engine::Vector3>(shots[0]->args, 1) - marker), 1e-4f);
    EXPECT_LT(glm::length(gun->Trans()->eulerAngles() - gun->originAngle), 1e-3f)
        << "the touched point is not aimed at";
}

struct SteerCase {
    int weaponId;
    const char* className;
    friend void PrintTo(const SteerCase& c, std::ostream* os) { *os << c.className; }
};

class SteerTest : public SchemeTest, public testing::WithParamInterface<SteerCase> {};

TEST_P(SteerTest, AHundredPixelsToTheRightTurnTenDegreesAboutTheVertical) {
    StartWith(GetParam().weaponId, true, false);
    ASSERT_EQ(Weapon()->ClassName(), GetParam().className);
    game->Press({200, 400});
    game->Frame();
    const engine::Vector3 before = Weapon()->Trans()->eulerAngles();
    // Two moves of 50 pixels at a tenth of a degree a pixel add up to 5 + 5 = 10 degrees.
    game->Move({250, 400});
    game->Frame();
    game->Move({300, 400});
    game->Frame();
    const engine::Vector3 after = Weapon()->Trans()->eulerAngles();
    // The joystick rifle's steering starts from world angles zero, the sniper's from its rest.
    const float from = GetParam().weaponId == 1001 ? 0.0f : before.y;
    // The remainder brings the difference into -180 to 180, so a turn from 355 to 5 degrees counts
    // as 10 and not as -350.
    EXPECT_NEAR(std::remainder(after.y - from, 360.0f), 10.0f, 0.05f);
    EXPECT_FALSE(Of(SendType::SyncFocus).empty());
}

INSTANTIATE_TEST_SUITE_P(Weapons, SteerTest,
                         testing::Values(SteerCase{1001, "WeaponGunJSInfo"}, SteerCase{1014, "WeaponSniperJSInfo"}),
                         [](const auto& p) { return std::string(p.param.className); });

TEST_F(SchemeTest, TheJoystickFlameAndLaserStartAtThePress) {
    StartWith(1007, true, false);
    auto* flame = dynamic_cast<WeaponFireJSInfo*>(Weapon());
    ASSERT_NE(flame, nullptr);
    game->Press(Corner());
    game->Frame();
    EXPECT_NE(flame->natureProxy.Get(), nullptr);
    game->Release(Corner());
    game->Frame();
    EXPECT_EQ(flame->natureProxy.Get(), nullptr);

    StartWith(1006, true, false);
    auto* laser = dynamic_cast<WeaponLaserJSInfo*>(Weapon());
    ASSERT_NE(laser, nullptr);
    game->Press(Corner());
    game->Frame();
    ASSERT_NE(laser->laserProxy.Get(), nullptr);
    EXPECT_TRUE(laser->laserProxy->IsShow());
    game->Seconds(1.0f);
    EXPECT_EQ(WeaponMgr::Instance().shots, 1) << "steering does not restart the beam";
}

TEST_F(SchemeTest, AMuzzleRayThatFindsNoBackdropMovesNoMarker) {
    StartWith(1001, true, false);
    game->Press({270, 100});
    game->Frame();
    // 80 degrees up in steps: past about 70 the muzzle looks over the backdrop.
    for (int y = 150; y <= 900; y += 50) {
        game->Move({270, static_cast<float>(y)});
        game->Frame();
    }
    // The steps on the way up may have moved the marker; clearing them leaves only the final move
    // to be judged.
    ClearPosted();
    game->Move({270, 910});
    game->Frame();
    // Looking up is a negative turn about x, and Euler angles may come back wrapped: 279 becomes
    // -81, which negated is 81.
    EXPECT_GT(-std::remainder(Weapon()->Trans()->eulerAngles().x, 360.0f), 70.0f);
    EXPECT_TRUE(Of(SendType::SyncFocus).empty());
}

TEST_F(SchemeTest, AHoldAndReleaseTapThrowsTheSpearOnceWhenTheTurnEnds) {
    StartWith(1015, false, true);
    auto* spear = dynamic_cast<WeaponSpearABInfo*>(Weapon());
    ASSERT_NE(spear, nullptr);
    game->Press(Screen(kChest));
    game->Frame();
    // With the frame after the press this makes five, 0.083 s, still inside the 0.1 s turn. The
    // three that follow bring it to eight, 0.133 s, past its end.
    game->Frames(4);
    EXPECT_FALSE(spear->isShot) << "still turning";
    game->Frames(3);  // the 0.1 s turn is over: the throw follows at once
    EXPECT_TRUE(spear->isShot);
    game->Release(Screen(kChest));
    game->Frame();
    game->Seconds(2.0f);
    EXPECT_EQ(WeaponMgr::Instance().shots, 1);
    EXPECT_FALSE(spear->isShot);
    EXPECT_LT(glm::length(spear->Trans()->position() - spear->originPos), 1e-4f) << "back at rest";
}

TEST_F(SchemeTest, HoldingTheSpearOverTheDollThrowsItAgainAndAgain) {
    StartWith(1015, false, true);
    auto* spear = dynamic_cast<WeaponSpearABInfo*>(Weapon());
    ASSERT_NE(spear, nullptr);
    game->Press(Screen(kChest));
    game->Frame();
    std::vector<std::uint64_t> throws;
    bool was = false;
    for (int i = 0; i < 200; ++i) {
        game->Frame();
        // Records a throw only on the frame where isShot turns from false to true; without the
        // previous value, each frame of a flight would count as a throw.
        if (spear->isShot && !was) throws.push_back(engine::Time::frameCount());
        was = spear->isShot;
    }
    ASSERT_GE(throws.size(), 2u);
    // 0.75 s in flight, then the 0.1 s turn and the rest of ShotTime (0.5 s) while turned.
    for (std::size_t i = 1; i < throws.size(); ++i) {
        // Flight and turn take at least 45 + 6 = 51 frames. The upper bound adds 30 for the 0.5 s
        // ShotTime and one for rounding, 82 in all, so 200 frames have room for the two throws
        // required above.
        EXPECT_GE(throws[i] - throws[i - 1], 45u + 6u);
        EXPECT_LE(throws[i] - throws[i - 1], 45u + 6u + 31u);
    }
    EXPECT_FALSE(Of(SendType::BulletHit).empty());
}

TEST_F(SchemeTest, TheHoldAndReleaseGrenadeBurstsOnceAThrowWhileEveryContactHits) {
    StartWith(1019, false, true);
    ASSERT_EQ(Weapon()->ClassName(), "WeaponGrenadeABInfo");
    game->Press(Screen(kChest));
    game->Frame();
    game->Seconds(0.6f);  // the turn, then one flight
    game->Release(Screen(kChest));
    game->Frame();
    EXPECT_GT(Of(SendType::BulletHit).size(), 1u);
    // One flight touches several balls and reports each contact, but the burst must not be
    // repeated with them.
    EXPECT_EQ(ActiveEffects("Effect_Hit1004").size(), 1u);
}

TEST_F(SchemeTest, TheHoldAndReleaseSniperFiresWhileHeld) {
    StartWith(1014, false, true);
    ASSERT_EQ(Weapon()->ClassName(), "WeaponSniperABInfo");
    game->Press(Screen(kChest));
    game->Frame();
    // If the first bullet leaves at time t, the next follow at t + 0.8 and t + 1.6; a fourth would
    // come at t + 2.4, after the hold.
    game->Seconds(2.0f);  // ShotTime 0.8 s: at once, then twice more
    EXPECT_EQ(Of(SendType::CreateBullet).size(), 3u);
    EXPECT_GT(DollFill(), 0.0f);
}

}  // namespace
