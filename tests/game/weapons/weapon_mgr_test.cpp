// The weapon manager and factory, and what the player controls send, on the headless game:
// the weapon of a fresh install, choosing and reusing weapons, ids and kinds without a weapon,
// the factory's classes by switch, restarts.
#include "engine/ui/event_system.h"
#include "game/refdata/ref_shop.h"
#include "game/weapons/weapon_gun.h"
#include "game/weapons/weapon_knife.h"
#include "game/weapons/weapon_simple_factory.h"
#include "tests/game/support/log_capture.h"
#include "tests/game/weapons/weapon_game.h"

namespace {

// Adds a count of scene objects by name to the battle fixture, which is how a test tells a reused
// weapon from a second copy.
class WeaponMgrTest : public WeaponGame {
protected:
    // The true passed to the search takes in inactive objects too, so a weapon that was put away
    // still counts. The name must match exactly, "(Clone)" included.
    static int SceneObjectsNamed(const std::string& name) {
        int n = 0;
        for (auto* t : engine::Scene::Current().FindObjectsOfType<engine::Transform>(true))
            n += t->gameObject()->name() == name ? 1 : 0;
        return n;
    }
};

// The harness is made directly because StartBattle would write a weapon id to the save and so hide
// the default. Start is not pressed either, so the knife is there from booting alone.
TEST_F(WeaponMgrTest, FreshInstallHoldsTheKnifeWithoutJoystick) {
    game = std::make_unique<GameHarness>();
    game->Boot();
    const WeaponMgr& weapons = WeaponMgr::Instance();
    EXPECT_EQ(weapons.UseWeaponID(), 1005);
    EXPECT_FALSE(weapons.JoyStick());
    ASSERT_NE(weapons.CurWeaponInfo(), nullptr) << "the first level's build takes the weapon out";
    EXPECT_EQ(weapons.CurWeaponInfo()->ClassName(), "WeaponKnifeInfo");
    EXPECT_EQ(weapons.CurWeaponInfo()->State(), ItemViewState::Use);
    EXPECT_TRUE(weapons.CurWeaponInfo()->ItemGO()->activeSelf());
    EXPECT_EQ(weapons.refWeaponDic.size(), RefWeapon::cacheMap.size());
    EXPECT_EQ(weapons.GetWeaponID(WeaponType::Gun_Rift), 1011);
    // This manager is made on the spot and has not loaded the weapon table, so the kind that gave
    // 1011 a line earlier gives 0.
    EXPECT_EQ(WeaponMgr().GetWeaponID(WeaponType::Gun_Rift), 0) << "no record of the kind";
}

// Chooses 1001, then 1003, then 1001 again, and expects the first rifle object back by pointer,
// with its pose undone.
TEST_F(WeaponMgrTest, ChoosingABAReusesAsObjectRestoredToItsStartingPose) {
    StartBattle(1001);
    WeaponMgr& weapons = WeaponMgr::Instance();
    WeaponInfo* rifle = weapons.CurWeaponInfo();
    ASSERT_NE(rifle, nullptr);
    const engine::Vector3 pos = rifle->originPos, angles = rifle->originAngle;
    game->Press(Screen(kBackdropLeft));  // aims: the rifle turns away from its starting pose
    game->Frames(10);
    game->Release(Screen(kBackdropLeft));
    game->Frame();
    // Proves that the aim really turned the rifle. Without it the pose checks at the end would
    // pass even if choosing a weapon restored nothing.
    ASSERT_GT(glm::length(rifle->Trans()->eulerAngles() - angles), 1.0f);

    // Registered after StartBattle, so the list holds just the two choices made below, in the
    // order they were made.
    std::vector<int> changes;
    Send::RegisterMsg(SendType::UseWeaponChange,
                      BroadcastCallBack(this, 1, [&](const MsgArgs& a) { changes.push_back(MsgArg<int>(a, 0)); }));
    // Taken while the rifle is already listed. The nerf then adds one entry, and choosing the
    // rifle a second time must add none, hence before + 1.
    const std::size_t before = weapons.weaponInfoList.size();
    Send::SendMsg(SendType::ChooseWeapon, {1003});
    EXPECT_EQ(weapons.CurWeaponInfo()->ClassName(), "WeaponNerfInfo");
    EXPECT_EQ(rifle->State(), ItemViewState::None);
    EXPECT_FALSE(rifle->ItemGO()->activeSelf());
    Send::SendMsg(SendType::ChooseWeapon, {1001});
    EXPECT_EQ(weapons.CurWeaponInfo(), rifle);
    EXPECT_EQ(weapons.weaponInfoList.size(), before + 1);
    EXPECT_EQ(SceneObjectsNamed("Weapon1001(Clone)"), 1) << "no new object from the pool";
    EXPECT_LT(glm::length(rifle->Trans()->position() - pos), 1e-6f);
    EXPECT_LT(glm::length(rifle->Trans()->eulerAngles() - angles), 1e-3f);
    EXPECT_TRUE(rifle->ItemGO()->activeSelf());
    EXPECT_EQ(changes, (std::vector<int>{1003, 1001}));
    EXPECT_EQ(LocalSave::GetInt(WeaponMgr::USE_WEAPON, 0), 1001);
}

TEST_F(WeaponMgrTest, IdMissingFromTheTableLogsAndLeavesNoWeapon) {
    StartBattle(1001);
    LogCapture log;
    Send::SendMsg(SendType::ChooseWeapon, {4242});
    EXPECT_TRUE(LogCapture::Has(log.errors, "refWeaponDic not contains key: 4242"));
    EXPECT_EQ(Weapon(), nullptr);
    // Input without a weapon is ignored quietly.
    log.Clear();
    // The log was cleared just before, so the empty check below covers this drag and the three
    // frames after it, not the failed choice. A weapon that still reacted would show up as a
    // CreateBullet message.
    Stroke(Screen(kChest), Screen(kChest + engine::Vector3(0.2f, 0, 0)), 3);
    game->Frames(3);
    EXPECT_TRUE(log.errors.empty());
    EXPECT_TRUE(Of(SendType::CreateBullet).empty());
    // Unlike touches, this message does report the absent weapon, so it logs an error and must not
    // crash.
    Send::SendMsg(SendType::RefreshForce);
    EXPECT_TRUE(LogCapture::Has(log.errors, "CurWeaponInfo is null!"));

    // Zero is not kept as a choice: manager and save both end up with 1. The table has no record 1
    // either, so the same error appears with that key.
    Send::SendMsg(SendType::ChooseWeapon, {0});
    EXPECT_EQ(WeaponMgr::Instance().UseWeaponID(), 1);
    EXPECT_EQ(LocalSave::GetInt(WeaponMgr::USE_WEAPON, 0), 1);
    EXPECT_TRUE(LogCapture::Has(log.errors, "refWeaponDic not contains key: 1"));
}

TEST_F(WeaponMgrTest, AWeaponThatCannotBeMadeLeavesTheDefaultWeaponInHand) {
    StartBattle(1001);
    WeaponMgr& weapons = WeaponMgr::Instance();
    // One record whose kind has no class (on the rifle's model), one whose template is missing.
    RefWeapon noClass = *weapons.refWeaponDic.Find(1001)[0];
    // Both records start as copies of working ones, so one changed field is the sole cause of each
    // failure: here the kind, below the id that the template is looked up by.
    noClass.WeaponType = static_cast<WeaponType>(42);
    RefWeapon noTemplate = *weapons.refWeaponDic.Find(1003)[0];
    noTemplate.WeaponID = 4343;
    // The table is handed the addresses of locals, which are declared outside the loop and so stay
    // alive through both choices.
    weapons.refWeaponDic.Set(4342, &noClass);
    weapons.refWeaponDic.Set(4343, &noTemplate);
    for (int id : {4342, 4343}) {
        // A fresh capture for each id, so the errors logged for 4342 cannot satisfy the checks for
        // 4343.
        LogCapture log;
        Send::SendMsg(SendType::ChooseWeapon, {id});
        const auto logged = [&log](const std::string& part) {
            return std::any_of(log.errors.begin(), log.errors.end(),
                               [&](const std::string& line) { return line.find(part) != std::string::npos; });
        };
        EXPECT_TRUE(logged("weaponInfo is null ")) << id;
        EXPECT_TRUE(logged("the default weapon 1005 is taken instead")) << id;
        ASSERT_NE(Weapon(), nullptr) << id;
        EXPECT_EQ(Weapon()->WeaponIndex(), WeaponMgr::DEFAULT_WEAPON);
        // After a fallback the chosen id and the weapon in hand differ, for example 4342 against
        // 1005, so code must not take one for the other.
        EXPECT_EQ(weapons.UseWeaponID(), id) << "the choice itself is kept";
        EXPECT_FALSE(weapons.CanMake(id));
    }
    // The rifle from StartBattle and the model tried for 4342 share this name, so each object
    // found must be inactive. The search has to include inactive objects or it would find nothing
    // to check.
    for (auto* t : engine::Scene::Current().FindObjectsOfType<engine::Transform>(true)) {
        if (t->gameObject()->name() != "Weapon1001(Clone)") continue;
        EXPECT_FALSE(t->gameObject()->activeSelf()) << "the model without a class went back to the pool";
    }
}

TEST_F(WeaponMgrTest, EveryWeaponTheShopSellsOrOffersCanBeMade) {
    game = std::make_unique<GameHarness>();
    game->Boot();
    WeaponMgr& weapons = WeaponMgr::Instance();
    // Guards the loop below, which would pass without checking anything if the shop table had not
    // loaded.
    ASSERT_GE(RefShop::cacheMap.size(), 19u);
    for (const auto& [shopId, entry] : RefShop::cacheMap) {
        // The shop names a kind and not a weapon id, so the check goes from entry to kind to id to
        // CanMake. An id of 0 means that no weapon record has that kind.
        const int weaponId = weapons.GetWeaponID(entry->WeaponType);
        EXPECT_NE(weaponId, 0) << "shop entry " << shopId;
        EXPECT_TRUE(weapons.CanMake(weaponId)) << "shop entry " << shopId << " sells " << weaponId;
    }
    EXPECT_TRUE(weapons.CanMake(WeaponMgr::DEFAULT_WEAPON));
    LogCapture log;
    EXPECT_EQ(weapons.CheckArsenal(), std::vector<int>{});
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(WeaponMgrTest, RestartPutsTheWeaponAwayAndTheNextBuildTakesItOut) {
    StartBattle(1003);
    // The pointer is kept across the restart to show that the same object is put away and taken
    // out again, not built anew.
    WeaponInfo* nerf = Weapon();
    ASSERT_NE(nerf, nullptr);
    Send::SendMsg(SendType::RestartGame);
    EXPECT_EQ(Weapon(), nullptr);
    EXPECT_FALSE(nerf->ItemGO()->activeSelf());
    game->Seconds(0.5f);  // the dolls are cleared and the next stage is built
    EXPECT_EQ(Weapon(), nerf);
    EXPECT_TRUE(nerf->ItemGO()->activeSelf());
}

TEST_F(WeaponMgrTest, LiftWithoutAPressPostsNothingAndGunsGetOnlyTheLift) {
    StartBattle(1001);
    // No press came before this lift, so the player controls have nothing to end and must stay
    // silent.
    Send::SendMsg(SendType::CtrlUp, {engine::PointerEventData{}});
    EXPECT_TRUE(Of(SendType::PlayerCtrlUp).empty());
    // A full press, drag and lift. Stroke runs no frame after its release, so one more is run
    // before the messages are counted. A count of exactly one also shows that the stray lift above
    // left nothing behind.
    Stroke(Screen(kChest), Screen(kChest + engine::Vector3(0.3f, 0, 0)), 5);
    game->Frame();
    EXPECT_EQ(Of(SendType::PlayerCtrlUp).size(), 1u);
    EXPECT_TRUE(Of(SendType::WeaponFollow).empty());
    EXPECT_TRUE(Of(SendType::WeaponFollowRelatives).empty());
    EXPECT_TRUE(PlayerMgr::Instance().linePosList.empty());
    EXPECT_EQ(PlayerMgr::Instance().line.Get(), nullptr) << "guns draw no line";
}

// Each kind's classes: plain, joystick, hold-and-release ("" where the kind has no such variant
// and plays that scheme with the class the other switch leaves it).
struct FactoryRow {
    WeaponType type;
    const char* plain;
    const char* joyStick;
    const char* holdRelease;
    // GoogleTest finds this by argument-dependent lookup and prints the kind in a failure message
    // instead of the raw bytes of the row.
    friend void PrintTo(const FactoryRow& r, std::ostream* os) { *os << engine::ToString(r.type); }
};

class FactoryTest : public testing::TestWithParam<FactoryRow> {
protected:
    // Builds the smallest object tree the weapon classes are given here: a nested "weapon" with a
    // collider, plus "fire" and "ray" points. It returns the name of the class made, or an empty
    // string when the factory makes nothing. The scene is reset before and after, so no objects
    // pass from one call to the next.
    static std::string Made(WeaponType type, bool joyStick, bool holdRelease) {
        engine::Scene::ResetForTests();
        engine::GameObject* go = engine::GameObject::Create("Weapon");
        engine::GameObject* weapon = engine::GameObject::Create("weapon", go->transform());
        engine::GameObject::Create("weapon", weapon->transform())->AddComponent<engine::BoxCollider>();
        engine::GameObject::Create("fire", go->transform());
        engine::GameObject::Create("ray", go->transform());
        RefWeapon record;
        record.WeaponID = 1;
        record.WeaponType = type;
        const auto made = WeaponSimpleFactory::CreateWeapon(go, record, joyStick, holdRelease);
        // Copied into a string of its own before the scene is reset, because the weapon's objects
        // go away with the scene.
        std::string name = made ? made->ClassName() : std::string();
        if (made) {
            EXPECT_EQ(made->CurWeaponType(), type);
        }
        engine::Scene::ResetForTests();
        return name;
    }
};

TEST_P(FactoryTest, PicksTheClassByKindAndSwitchesJoystickFirst) {
    const FactoryRow& row = GetParam();
    // Reading the first character tells whether the row names a variant; if not, the plain class
    // is expected. For Gun_Sniper, joystick alone gives WeaponSniperJSInfo, hold-and-release alone
    // gives WeaponSniperABInfo, and both together give WeaponSniperJSInfo.
    const std::string js = *row.joyStick ? row.joyStick : row.plain;
    const std::string ab = *row.holdRelease ? row.holdRelease : row.plain;
    EXPECT_EQ(Made(row.type, false, false), row.plain);
    EXPECT_EQ(Made(row.type, true, false), js);
    EXPECT_EQ(Made(row.type, false, true), ab);
    EXPECT_EQ(Made(row.type, true, true), *row.joyStick ? js : ab) << "the joystick decides first";
}

// The lambda at the end names each case after its kind. GoogleTest needs those names to be unique
// and made of letters, digits and underscores, so a kind can have one row only.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FactoryTest,
    testing::Values(FactoryRow{WeaponType::Gun_AK47, "WeaponGunInfo", "WeaponGunJSInfo", ""},
                    FactoryRow{WeaponType::Other_SmallKnife, "WeaponKnifeInfo", "", ""},
                    FactoryRow{WeaponType::Gun_Laser, "WeaponLaserInfo", "WeaponLaserJSInfo", ""},
                    FactoryRow{WeaponType::Gun_RPG, "WeaponRPGInfo", "WeaponRPGJSInfo", ""},
                    FactoryRow{WeaponType::Gun_Sniper, "WeaponSniperInfo", "WeaponSniperJSInfo", "WeaponSniperABInfo"},
                    FactoryRow{WeaponType::Gun_Rift, "WeaponRiftInfo", "WeaponRiftJSInfo", ""},
                    FactoryRow{WeaponType::Gun_Double, "WeaponDoubleGunInfo", "WeaponDoubleGunJSInfo", ""},
                    FactoryRow{WeaponType::Gun_Nerf, "WeaponNerfInfo", "WeaponNerfJSInfo", ""},
                    FactoryRow{WeaponType::Gun_GrenadeGun, "WeaponGrenadeGunInfo", "WeaponGrenadeGunJSInfo", ""},
                    FactoryRow{WeaponType::Gun_Fire, "WeaponFireInfo", "WeaponFireJSInfo", ""},
                    FactoryRow{WeaponType::Gun_Water, "WeaponWaterInfo", "WeaponWaterJSInfo", ""},
                    FactoryRow{WeaponType::Other_Spear, "WeaponSpearInfo", "WeaponSpearJSInfo", "WeaponSpearABInfo"},
                    FactoryRow{WeaponType::Other_Stick, "WeaponStickInfo", "", ""},
                    FactoryRow{WeaponType::Other_FlySword, "WeaponFlySwordInfo", "", "WeaponFlySwordABInfo"},
                    FactoryRow{WeaponType::Other_FlyAxe, "WeaponFlyAxeInfo", "", "WeaponFlyAxeABInfo"},
                    FactoryRow{WeaponType::Other_FlyDarts, "WeaponFlyDartsInfo", "", "WeaponFlyDartsABInfo"},
                    FactoryRow{WeaponType::Other_Grenade, "WeaponGrenadeInfo", "", "WeaponGrenadeABInfo"},
                    FactoryRow{WeaponType::Other_Axe, "WeaponAxeInfo", "", ""},
                    FactoryRow{WeaponType::Other_Archer, "WeaponArcherInfo", "WeaponArcherJSInfo",
                               "WeaponArcherABInfo"},
                    FactoryRow{WeaponType::Other_Crossbow, "WeaponCrossbowInfo", "WeaponCrossbowJSInfo", ""}),
    [](const auto& p) { return engine::ToString(p.param.type); });

TEST(Factory, AKindOutsideTheTableMakesNothing) {
    engine::Scene::ResetForTests();
    engine::GameObject* go = engine::GameObject::Create("Weapon");
    RefWeapon record;
    // A bare object is enough here, since the factory must refuse the kind before it needs any
    // child of it. CanCreate has to agree with CreateWeapon about such a kind, even with both
    // switches on.
    record.WeaponType = static_cast<WeaponType>(42);
    EXPECT_EQ(WeaponSimpleFactory::CreateWeapon(go, record, false, false), nullptr);
    EXPECT_FALSE(WeaponSimpleFactory::CanCreate(record.WeaponType, true, true));
    engine::Scene::ResetForTests();
}

}  // namespace
