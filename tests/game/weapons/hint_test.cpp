// The first-use hint of each gesture on the headless game: shown in the first battle with a
// weapon played that way, gone at the first ball knocked off, never again for that gesture
// (the store remembers it across launches), while another gesture still gets its own; and the
// gesture each weapon is played with under each control scheme.
#include <unistd.h>

#include <cstdio>

#include "game/battle/ball_cluster.h"
#include "game/platform/hw.h"
#include "game/ui/gesture_hint.h"
#include "tests/game/weapons/weapon_game.h"

namespace {

struct Scheme {
    bool joyStick = false;
    bool holdRelease = false;
};

struct HintCase {
    int weaponId;
    Scheme scheme;
    ControlKind kind;
    int nextWeaponId;  ///< a weapon of another gesture, for the next launch
    Scheme nextScheme;
    ControlKind nextKind;
    friend void PrintTo(const HintCase& c, std::ostream* os) { *os << engine::ToString(c.kind); }
};

class HintTest : public WeaponGame, public testing::WithParamInterface<HintCase> {
protected:
    void SetUp() override {
        store = testing::TempDir() + "popdoll_hint_" + std::to_string(getpid()) + ".sqlite3";
        std::remove(store.c_str());
    }
    void TearDown() override {
        game.reset();
        HW::UseRemoteData(RemoteData{});
        std::remove(store.c_str());
    }

    /// A launch of the game on the test's store, in battle with this weapon and scheme.
    void Launch(int weaponId, Scheme scheme) {
        RemoteData remote;
        remote.joyStick = scheme.joyStick ? 1 : 0;
        remote.holdRelease = scheme.holdRelease ? 1 : 0;
        HW::UseRemoteData(remote);
        GameHarness::Options options;
        options.store = store;
        StartBattle(weaponId, options);
    }

    static GestureHint* Hint() {
        const auto hints = engine::Scene::Current().FindObjectsOfType<GestureHint>();
        return hints.empty() ? nullptr : hints.front();
    }
    static bool HandShown() {
        const GestureHint* hint = Hint();
        return hint && hint->show && hint->show->activeInHierarchy();
    }
    /// A hit on one ball of the doll, as any weapon's contact reports it.
    static void HitOneBall() {
        const DollInfo* doll = DollMgr::Instance().curDollInfo;
        ASSERT_TRUE(doll && !doll->miniBallDic.empty());
        Send::SendMsg(SendType::BulletHit, {doll->miniBallDic.begin()->second->gameObject(), 0.0f});
    }

    std::string store;
};

TEST_P(HintTest, ShowsOncePerGestureUntilTheFirstHit) {
    const HintCase& c = GetParam();
    Launch(c.weaponId, c.scheme);
    ASSERT_EQ(Weapon()->Control(), c.kind) << Weapon()->ClassName();
    game->Seconds(0.2f);
    ASSERT_NE(Hint(), nullptr);
    EXPECT_EQ(Hint()->Showing(), c.kind);
    EXPECT_TRUE(HandShown());
    // It plays on, loop after loop, while nothing is hit.
    game->Seconds(GestureHint::kLoopTime * 1.5f);
    EXPECT_EQ(Hint()->Showing(), c.kind);
    EXPECT_FALSE(LocalSave::GetBool(GestureHint::HintKey(c.kind), false));

    HitOneBall();
    game->Frame();
    EXPECT_EQ(Hint()->Showing(), std::nullopt) << "the first ball knocked off ends it";
    EXPECT_FALSE(HandShown());
    EXPECT_TRUE(LocalSave::GetBool(GestureHint::HintKey(c.kind), false));

    Launch(c.weaponId, c.scheme);
    game->Seconds(1);
    EXPECT_EQ(Hint()->Showing(), std::nullopt) << "the next battle with the same gesture has none";
    EXPECT_FALSE(HandShown());

    Launch(c.nextWeaponId, c.nextScheme);
    ASSERT_EQ(Weapon()->Control(), c.nextKind);
    game->Seconds(0.2f);
    EXPECT_EQ(Hint()->Showing(), c.nextKind) << "another gesture still has its own";
    EXPECT_TRUE(HandShown());
}

constexpr Scheme kPlain{}, kJoyStick{true, false};

INSTANTIATE_TEST_SUITE_P(
    Gestures, HintTest,
    testing::Values(HintCase{1005, kPlain, ControlKind::Cut, 1001, kPlain, ControlKind::Hold},
                    HintCase{1001, kPlain, ControlKind::Hold, 1010, kPlain, ControlKind::DragRelease},
                    HintCase{1010, kPlain, ControlKind::DragRelease, 1001, kJoyStick, ControlKind::Steer},
                    HintCase{1001, kJoyStick, ControlKind::Steer, 1005, kPlain, ControlKind::Cut}),
    [](const testing::TestParamInfo<HintCase>& p) { return std::string(engine::ToString(p.param.kind)); });

TEST_F(WeaponGame, TheHintTakesNoTouchTheStrokeUnderItCuts) {
    StartBattle(1005);
    game->Seconds(0.5f);
    const auto hints = engine::Scene::Current().FindObjectsOfType<GestureHint>();
    ASSERT_EQ(hints.size(), 1u);
    ASSERT_EQ(hints.front()->Showing(), ControlKind::Cut);
    Stroke(Screen(kChest + engine::Vector3(-0.5f, 0.05f, 0)), Screen(kChest + engine::Vector3(0.5f, -0.05f, 0)));
    game->Seconds(1.5f);
    EXPECT_GT(DollFill(), 0.0f);
    EXPECT_EQ(hints.front()->Showing(), std::nullopt);
}

// The gesture of every weapon under each scheme: the blades cut; the guns, the laser and the
// crossbow fire while held, as every weapon does under hold-and-release; the sniper rifle, the
// bow, the spear family and the grenade are aimed and let go; the joystick classes are steered
// (the thrown blades and the grenade have none and keep their own way).
struct WeaponKinds {
    int weaponId;
    ControlKind plain, joyStick, holdRelease;
};

constexpr ControlKind C = ControlKind::Cut, H = ControlKind::Hold, R = ControlKind::DragRelease, S = ControlKind::Steer;
constexpr WeaponKinds kKinds[] = {
    {1001, H, S, H}, {1002, H, S, H}, {1003, H, S, H}, {1004, H, S, H}, {1005, C, C, C},
    {1006, H, S, H}, {1007, H, S, H}, {1008, H, S, H}, {1009, C, C, C}, {1010, R, S, H},
    {1011, H, S, H}, {1012, H, S, H}, {1013, C, C, C}, {1014, R, S, H}, {1015, R, S, H},
    {1016, R, R, H}, {1017, R, R, H}, {1018, R, R, H}, {1019, R, R, H}, {1020, H, S, H},
};

class GestureOfEveryWeapon : public WeaponGame, public testing::WithParamInterface<int> {
protected:
    void TearDown() override { HW::UseRemoteData(RemoteData{}); }
};

TEST_P(GestureOfEveryWeapon, UnderTheScheme) {
    const int scheme = GetParam();  // 0 plain, 1 joystick, 2 hold-and-release
    RemoteData remote;
    remote.joyStick = scheme == 1 ? 1 : 0;
    remote.holdRelease = scheme == 2 ? 1 : 0;
    HW::UseRemoteData(remote);
    StartBattle(1005);
    for (const WeaponKinds& w : kKinds) {
        WeaponMgr::Instance().SetUseWeaponID(w.weaponId);
        ASSERT_NE(Weapon(), nullptr) << w.weaponId;
        const ControlKind expected = scheme == 0 ? w.plain : scheme == 1 ? w.joyStick : w.holdRelease;
        EXPECT_EQ(Weapon()->Control(), expected) << w.weaponId << " " << Weapon()->ClassName();
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, GestureOfEveryWeapon, testing::Values(0, 1, 2),
                         [](const testing::TestParamInfo<int>& p) {
                             return std::string(p.param == 0 ? "Plain" : p.param == 1 ? "JoyStick" : "HoldRelease");
                         });

}  // namespace
