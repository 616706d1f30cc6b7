// The weapons that act on release, on the headless game: the sniper's single shot, the spear
// family's flight (aim by drag, 0.75 s, spin, back after regrowth), the grenade's curve and burst,
// and the aiming marker they show while ready.
#include "game/battle/battle_mgr.h"
#include "game/core/game_layers.h"
#include "game/ui/battle_window.h"
#include "game/ui/window_mgr.h"
#include "game/weapons/weapon_thrown.h"
#include "tests/game/weapons/weapon_game.h"

namespace {

// Follows weapons that act on release through aiming, flight and regrowth until they are ready
// again. Touches go in through the harness, and the outcome is read from the weapon's fields, the
// posted messages and the active effects. A drag changes the aim, the release fixes it, and
// touches during the flight must leave it alone. Many checks depend on exact timing, so durations
// are turned into frames at 60 a second.
constexpr int kFlightFrames = 45;  // 0.75 s
constexpr int kRegrowFrames = 18;  // 0.3 s

class ThrownTest : public WeaponGame {
protected:
    // Gives null when another kind of weapon is in use, so tests assert on the result first. The
    // thrown sword, axe and darts pass this cast too, as the spin test relies on.
    WeaponSpearInfo* Spear() const { return dynamic_cast<WeaponSpearInfo*>(Weapon()); }
    WeaponGrenadeInfo* Grenade() const { return dynamic_cast<WeaponGrenadeInfo*>(Weapon()); }
    /// The screen centre, where a throw's drag starts (the whole battle window takes touches).
    static engine::Vector2 Centre() { return {270, 480}; }
    /// Press and release on one spot: a throw with the aim as it is.
    void Throw() {
        // The release is followed by one frame, so that frame of the flight is already spent on
        // return; the spin test therefore runs kFlightFrames - 1 more.
        game->Press(Centre());
        game->Frame();
        game->Release(Centre());
        game->Frame();
    }
    // A battle window that is missing, or has no marker object, counts as not shown.
    bool MarkerShown() const {
        auto* window = dynamic_cast<BattleWindow*>(WindowMgr::Instance().GetWindow("BattleWindow"));
        return window && window->focuesRT && window->focuesRT->gameObject()->activeSelf();
    }
};

TEST_F(ThrownTest, SniperFiresOneBulletOnReleaseAndNoneWhileHeld) {
    StartBattle(1014);
    ASSERT_EQ(Weapon()->ClassName(), "WeaponSniperInfo");
    game->Press(Screen(kChest));
    game->Frame();
    // A full second of holding shows that time alone does not fire the rifle; only the release
    // below does.
    game->Seconds(1.0f);
    EXPECT_TRUE(Of(SendType::CreateBullet).empty());
    game->Release(Screen(kChest));
    game->Frame();
    const auto shots = Of(SendType::CreateBullet);
    ASSERT_EQ(shots.size(), 1u);
    // Along the muzzle's forward, 100 units out.
    const engine::Transform* muzzle = Weapon()->FireTR();
    const engine::Vector3 target = MsgArg<engine::Vector3>(shots[0]->args, 1);
    EXPECT_NEAR(glm::length(target - muzzle->position()), 100.0f, 0.5f);
    game->Seconds(0.4f);
    EXPECT_GT(DollFill(), 0.0f);
}

TEST_F(ThrownTest, SpearReleasedWithoutADragFliesItsStartingAimAndIsBackAfterItsFlight) {
    StartBattle(1015);
    WeaponSpearInfo* spear = Spear();
    ASSERT_NE(spear, nullptr);
    // Direction and position are taken before the throw, because the flight moves the very
    // transform they are read from.
    const engine::Vector3 restForward = spear->FireTR()->forward();
    const engine::Vector3 restPos = spear->Trans()->position();
    Throw();
    ASSERT_TRUE(spear->isShot);
    EXPECT_LT(glm::length(spear->dir - restForward), 1e-4f);
    // A second release in flight is ignored.
    game->Press(Centre());
    game->Frame();
    // If this drag were accepted, 100 pixels would turn the aim ten degrees and shift the unit
    // direction by about 0.17, far more than the 1e-4 allowed below.
    game->Move(Centre() + engine::Vector2(100, 0));
    game->Frame();
    game->Release(Centre() + engine::Vector2(100, 0));
    game->Frame();
    EXPECT_LT(glm::length(spear->dir - restForward), 1e-4f);
    int flown = 3;
    // Stops at the first hit so that the impact effect is looked for right after the strike; the
    // remaining frames of the flight are run afterwards.
    for (; flown < kFlightFrames && Of(SendType::BulletHit).empty(); ++flown) game->Frame();
    EXPECT_EQ(ActiveEffects("Effect_Hit1003").size(), 1u) << "an impact where the tip strikes";
    // One frame of flight covers 15 / 60 = 0.25 units, so the tolerance of 0.3 below allows for
    // about one frame either way.
    game->Frames(kFlightFrames - flown);
    // 15 units a second for 0.75 s.
    EXPECT_NEAR(glm::length(spear->Trans()->position() - restPos), 11.25f, 0.3f);
    EXPECT_FALSE(Of(SendType::BulletHit).empty()) << "the straight throw goes through the doll";
    EXPECT_GT(DollFill(), 0.0f);
    // Stops on the frame in which the flight ends. Running on for a fixed time would go into the
    // regrowth and find a larger scale.
    for (int i = 0; i < 2 && spear->isShot; ++i) game->Frame();
    EXPECT_FALSE(spear->isShot);
    EXPECT_LT(glm::length(spear->Trans()->position() - restPos), 1e-4f);
    EXPECT_LT(spear->Trans()->localScale().x, 0.2f) << "it grows back from nothing";
    game->Frames(kRegrowFrames + 1);
    EXPECT_FLOAT_EQ(spear->Trans()->localScale().x, 1.0f);
    EXPECT_EQ(WeaponMgr::Instance().shots, 1);
}

TEST_F(ThrownTest, DraggingTurnsTheAimATenthOfADegreeAPixel) {
    StartBattle(1015);
    WeaponSpearInfo* spear = Spear();
    ASSERT_NE(spear, nullptr);
    const engine::Vector3 rest = spear->angle;
    game->Press(Centre());
    game->Frame();
    game->Move(Centre() + engine::Vector2(50, 30));  // right and up
    game->Frame();
    // 50 pixels to the right give +5 degrees about y, and 30 pixels up give -3 about x, as looking
    // up is negative.
    EXPECT_NEAR(spear->angle.y - rest.y, 5.0f, 1e-3f);
    EXPECT_NEAR(spear->angle.x - rest.x, -3.0f, 1e-3f);
    // Read before the release, since this is the direction the throw has to take over unchanged.
    const engine::Vector3 aimed = spear->FireTR()->forward();
    game->Release(Centre() + engine::Vector2(50, 30));
    game->Frame();
    EXPECT_LT(glm::length(spear->dir - aimed), 1e-4f);
}

struct SpinCase {
    int weaponId;
    const char* className;
    engine::Vector3 spin;  ///< degrees turned about world x, y, z over the flight
    friend void PrintTo(const SpinCase& c, std::ostream* os) { *os << c.className; }
};

class SpinTest : public ThrownTest, public testing::WithParamInterface<SpinCase> {};

TEST_P(SpinTest, TheModelSpinsAsItsKindDoesOverTheFlight) {
    StartBattle(GetParam().weaponId);
    WeaponSpearInfo* spear = Spear();
    ASSERT_NE(spear, nullptr);
    EXPECT_EQ(spear->ClassName(), GetParam().className);
    Throw();
    game->Frames(kFlightFrames - 1);
    ASSERT_TRUE(spear->isShot);
    ASSERT_GE(spear->curTime, spear->moveTime - 1e-4f);
    // The angles are compared as running totals, not wrapped to a circle: 900 degrees is two and a
    // half turns and 1800 is five. Wrapped values would read 180 and 0, and the darts could not be
    // told from a weapon that does not spin.
    const engine::Vector3 turned = spear->flyAngle - spear->weapnOriginAngle;
    // Over 45 frames the axe averages 20 degrees a frame and the darts 40, so a tolerance of half
    // a degree holds only at the very end of the flight.
    EXPECT_NEAR(turned.x, GetParam().spin.x, 0.5f);
    EXPECT_NEAR(turned.y, GetParam().spin.y, 0.5f);
    EXPECT_NEAR(turned.z, GetParam().spin.z, 0.5f);
    // The flight time is summed from frame times: it may take one frame more to reach 0.75 s.
    for (int i = 0; i < 2 && spear->isShot; ++i) game->Frame();
    EXPECT_FALSE(spear->isShot);
    EXPECT_EQ(spear->flyAngle, spear->weapnOriginAngle) << "the model is back at its resting angle";
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpinTest,
                         testing::Values(SpinCase{1015, "WeaponSpearInfo", {0, 0, 0}},
                                         SpinCase{1016, "WeaponFlySwordInfo", {0, 0, 0}},
                                         SpinCase{1017, "WeaponFlyAxeInfo", {900, 0, 0}},
                                         SpinCase{1018, "WeaponFlyDartsInfo", {0, 1800, 0}}),
                         [](const auto& p) { return std::string(p.param.className); });

// The spear (and its family) and the grenade aim with a marker and stop reporting after the win.
class AimedThrowTest : public ThrownTest, public testing::WithParamInterface<int> {};

TEST_P(AimedThrowTest, ShowsTheMarkerWhileReadyAndHidesItInFlight) {
    StartBattle(GetParam());
    EXPECT_TRUE(MarkerShown()) << "shown when the battle starts";
    Throw();
    EXPECT_FALSE(MarkerShown());
    // For the spear family, 0.75 s of flight and 0.3 s of regrowth make 1.05 s, which leaves 0.15
    // s to spare.
    game->Seconds(1.2f);
    EXPECT_TRUE(MarkerShown()) << "back once the weapon has grown back";
}

TEST_P(AimedThrowTest, ContactsAfterTheWinReportNothing) {
    StartBattle(GetParam());
    DollInfo* doll = DollMgr::Instance().curDollInfo;
    ASSERT_NE(doll, nullptr);
    engine::Collider* ball = doll->ItemGO()->GetComponentInChildren<engine::SphereCollider>();
    ASSERT_NE(ball, nullptr);
    // Calls the contact handler directly with a ball's collider, so the result does not depend on
    // a throw reaching the doll.
    Weapon()->OnTriggerEnter(ball);
    EXPECT_EQ(Of(SendType::BulletHit).size(), 1u) << "reported while the battle runs";
    Send::SendMsg(SendType::GameWin);
    ASSERT_NE(BattleMgr::Instance().State(), BattleState::Game);
    // The report from before the win is dropped here; otherwise the check for none would find it.
    ClearPosted();
    Weapon()->OnTriggerEnter(ball);
    EXPECT_TRUE(Of(SendType::BulletHit).empty());
}

INSTANTIATE_TEST_SUITE_P(Weapons, AimedThrowTest, testing::Values(1015, 1018, 1019),
                         [](const auto& p) { return "Weapon" + std::to_string(p.param); });

TEST_F(ThrownTest, GrenadeAimedAtTheDollLandsOnTheBodyPoint) {
    StartBattle(1019);
    WeaponGrenadeInfo* grenade = Grenade();
    ASSERT_NE(grenade, nullptr);
    game->Press(Centre());
    game->Frame();
    // At rest the grenade points at the doll: the ring finds the body.
    const engine::Vector3 target = grenade->lineHitInfo.point;
    ASSERT_NE(grenade->lineHitInfo.collider, nullptr);
    // The layer tells the two kinds of target apart: the aim has met the doll's body and not the
    // backdrop behind it.
    EXPECT_EQ(grenade->lineHitInfo.collider->gameObject()->layer(), GameLayer::Skin);
    game->Release(Centre());
    game->Frame();
    EXPECT_FALSE(grenade->isReady);
    game->Seconds(0.35f);
    const auto blasts = ActiveEffects("Effect_Hit1004");
    ASSERT_EQ(blasts.size(), 1u);
    // The burst is compared with the point found while aiming, so the curve has to end where the
    // aim pointed at the press.
    EXPECT_LT(glm::length(blasts[0]->transform()->position() - target), 0.05f);
    EXPECT_FALSE(Of(SendType::BulletHit).empty());
    for (const Posted* hit : Of(SendType::BulletHit)) EXPECT_FLOAT_EQ(MsgArg<float>(hit->args, 1), 0.0f);
    EXPECT_GT(DollFill(), 0.0f);
}

TEST_F(ThrownTest, GrenadeAimedBesideTheDollLandsBeyondTheBackdropPoint) {
    StartBattle(1019);
    WeaponGrenadeInfo* grenade = Grenade();
    ASSERT_NE(grenade, nullptr);
    game->Press(Centre());
    game->Frame();
    // 250 pixels at a tenth of a degree each make the 25 degrees.
    game->Move(Centre() + engine::Vector2(-250, 0));  // 25 degrees to the left, clear of the doll
    game->Frame();
    const auto marks = Of(SendType::SyncFocus);
    ASSERT_FALSE(marks.empty());
    const engine::Vector3 onBackdrop = MsgArg<engine::Vector3>(marks.back()->args, 0);
    EXPECT_NEAR(onBackdrop.z, 4.0f, 0.05f) << "the marker sits on the backdrop";
    const engine::Vector3 forward = grenade->FireTR()->forward();
    // Off the doll, the target lies 3.5 units past the marker along the aim. For a level aim 25
    // degrees off the z axis that adds 3.5 * 0.906, about 3.2, so a marker at z = 4 gives a target
    // near z = 7.2.
    EXPECT_LT(glm::length(grenade->lineHitInfo.point - (onBackdrop + forward * 3.5f)), 1e-3f);
}

TEST_F(ThrownTest, GrenadeIgnoresTouchesInFlightAndWhileGrowingBack) {
    StartBattle(1019);
    WeaponGrenadeInfo* grenade = Grenade();
    ASSERT_NE(grenade, nullptr);
    Throw();
    // Counting the frame inside Throw and three for each round of touches, the first press comes 6
    // frames after the release, 0.1 s, and the second after 34, about 0.57 s.
    for (int frames : {5, 25}) {  // on its way, then growing back
        game->Frames(frames);
        game->Press(Centre());
        game->Frame();
        game->Move(Centre() + engine::Vector2(40, 0));
        game->Frame();
        EXPECT_FALSE(grenade->isCtrlDown);
        game->Release(Centre());
        game->Frame();
    }
    // Each round also ended in a release, so an accepted touch would have shown up as another
    // shot.
    EXPECT_EQ(WeaponMgr::Instance().shots, 1);
    game->Seconds(0.5f);
    EXPECT_TRUE(grenade->isReady);
}

TEST_F(ThrownTest, GrenadeDragWithoutAPressStartsTheAim) {
    StartBattle(1019);
    WeaponGrenadeInfo* grenade = Grenade();
    ASSERT_NE(grenade, nullptr);
    ClearPosted();
    engine::PointerEventData drag;
    drag.position = Centre();
    // The message is sent directly because a drag through the harness would begin with a press. No
    // frame runs before the checks, so the weapon has to handle it during the send.
    Send::SendMsg(SendType::CtrlDrag, {drag});
    EXPECT_TRUE(grenade->isCtrlDown);
    // With no press to set it, downPoint takes the position of the drag itself.
    EXPECT_EQ(grenade->downPoint, Centre());
}

}  // namespace
