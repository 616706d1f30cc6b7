// The developer panel on the booted game: the level jump typed into its field, the gold it adds,
// the switches it flips and how their labels follow the managers, the advertisement switch across
// a restart, and the route that opens and closes it only when asked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/dev_overlay.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/battle/battle_mgr.h"
#include "game/core/local_save.h"
#include "game/core/send.h"
#include "game/economy/currency_mgr.h"
#include "game/economy/shop_mgr.h"
#include "game/levels/level_mgr.h"
#include "game/platform/ad_manager.h"
#include "game/ui/anim_text.h"
#include "game/ui/cheat_window.h"
#include "game/ui/ui_root_two_d.h"
#include "game/ui/window_mgr.h"
#include "game/weapons/weapon_mgr.h"
#include "tests/game/support/game_harness.h"

namespace {

constexpr const char* kCheat = "CheatWindow";

struct Cheat : testing::Test {
    // Optional, so that a test can end one run and start another within its own body.
    std::optional<GameHarness> game;

    void SetUp() override { FreshManagers(); }
    // The harness goes first, because its own teardown still touches the managers; they are
    // renewed after it.
    void TearDown() override {
        game.reset();
        FreshManagers();
    }
    // The managers the harness keeps across runs start as a fresh install has them.
    static void FreshManagers() {
        ShopMgr::Instance() = ShopMgr();
        AdManager::Instance() = AdManager();
    }

    void Boot(GameHarness::Options options = {}) {
        // The old run ends while it is still the live harness, so it closes its store before the
        // next one opens.
        game.reset();
        game.emplace(std::move(options));
        game->Boot();
    }
    // A failed ASSERT in this helper, as in Click, returns from the helper only; the test body
    // goes on.
    void Open() {
        WindowMgr::Instance().OpenWindow(kCheat);
        game->Seconds(0.5f);  // past the open animation
        ASSERT_TRUE(WindowMgr::Instance().IsOpen(kCheat));
    }
    void Click(const std::string& path) {
        ASSERT_TRUE(game->Click(kCheat, path)) << game->lastError;
        // With the two frames of the tap, a click costs three frames, or 0.05 s of game time. The
        // gold test relies on this being short.
        game->Frame();
    }
    // A missing label yields a readable text instead of a null access, so the comparison in the
    // test fails and names the button.
    static std::string Label(const std::string& button) {
        const engine::Text* text = Control<engine::Text>("Root/btnRoot/" + button + "/Text");
        return text ? text->text() : "(no label at " + button + "/Text)";
    }
    // Looks the window up without asking whether it is open, so labels can also be read while the
    // panel is closed. Null when the window, the path or the component is missing.
    template <typename T>
    static T* Control(const std::string& path) {
        BaseWindow* w = WindowMgr::Instance().GetWindow(kCheat);
        engine::Transform* t = w ? w->transform()->Find(path) : nullptr;
        return t ? t->gameObject()->GetComponent<T>() : nullptr;
    }
};

// What the level jump sends, in order: a message name, and for ChangeLevel its level and stage.
struct Sent {
    std::vector<std::string> names;
    std::optional<std::pair<int, int>> changeLevel;

    Sent() {
        Listen(SendType::DisableNewWeaponState, "DisableNewWeaponState");
        Listen(SendType::DisableTryWeaponState, "DisableTryWeaponState");
        Listen(SendType::ChangeLevel, "ChangeLevel");
    }
    void Listen(SendType type, const char* name) {
        Send::RegisterMsg(type,
                          BroadcastCallBack(this, static_cast<std::uintptr_t>(type), [this, name](const MsgArgs& a) {
                              names.emplace_back(name);
                              // Only a message with two arguments fills changeLevel; the other two
                              // leave it empty, so it stays distinct from a jump to level 0.
                              if (a.size() == 2) changeLevel = std::pair{MsgArg<int>(a, 0), MsgArg<int>(a, 1)};
                          }));
    }
};

TEST_F(Cheat, LevelTypedAsLevelZeroStageJumpsThereAndAnythingElseDoesNothing) {
    struct Case {
        const char* text;
        std::optional<std::pair<int, int>> jump;     ///< (level, stage) sent, or no message at all
        std::optional<std::pair<int, int>> landsAt;  ///< (level, stage index) after; none: unmoved
    };
    // The typed text splits at its last 0: 1005 gives level 10 and stage 5, and landing reports
    // index 4 because stages count from 1 and indexes from 0. 35 has no separator, while 30 and
    // 300 have no stage digit after theirs, so nothing is sent.
    const Case cases[] = {
        // Level 3 is a reward level of one stage: its stage 2 runs on to level 4.
        {"302", std::pair{3, 2}, std::pair{4, 0}},
        {"1005", std::pair{10, 5}, std::pair{10, 4}},
        {"35", std::nullopt, std::nullopt},
        {"30", std::nullopt, std::nullopt},
        {"300", std::nullopt, std::nullopt},
        {"x03", std::pair{0, 3}, std::nullopt},      // sent, and the level manager ignores level 0
        {"2015", std::pair{2, 1}, std::pair{2, 0}},  // the last 0 separates; one stage digit
        {"-103", std::nullopt, std::nullopt},        // a level of -1 is refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new run for each case, so that a jump made by one row can't shift the starting level
        // of the next.
        Boot();
        Open();
        const std::pair<int, int> before{LevelMgr::Instance().CurLevel(), LevelMgr::Instance().StageLevel()};
        // Made after Boot, which renews the message bus and would drop handlers registered
        // earlier.
        Sent sent;
        // The tap puts the field into editing; typed text reaches only a field in that state.
        Click("Root/AddLevel/InputField");
        game->Type(c.text);
        game->Key("Return");
        // Text and Return both arrive in the first of these frames, and the key is released in the
        // second.
        game->Frames(3);

        // The two weapon states must be switched off before the level changes, so the order of the
        // names counts, not just their presence.
        if (c.jump)
            EXPECT_EQ(sent.names,
                      (std::vector<std::string>{"DisableNewWeaponState", "DisableTryWeaponState", "ChangeLevel"}));
        else
            EXPECT_TRUE(sent.names.empty());
        EXPECT_EQ(sent.changeLevel, c.jump);
        const std::pair<int, int> after{LevelMgr::Instance().CurLevel(), LevelMgr::Instance().StageLevel()};
        // Without a landing place the level must equal the one read before typing. This covers
        // x03, whose messages are sent but move nothing.
        EXPECT_EQ(after, c.landsAt.value_or(before));
    }
}

TEST_F(Cheat, AddGoldAddsExactly5000AndTheMenuGoldLabelCountsUpToIt) {
    Boot();
    CurrencyMgr::Instance().SetCurrentGold(1234);
    CurrencyMgr::Instance().GoldChange();
    // Lets the label finish counting to 1234, so that the next count starts from a known value.
    game->Seconds(1);
    Open();
    // Called on the spot; a missing window, path or component gives null, which the ASSERT below
    // reports before the pointer is used.
    const auto* header = [] {
        BaseWindow* main = WindowMgr::Instance().GetWindow("MainWindow");
        engine::Transform* t = main ? main->transform()->Find("Root/StageRoot/bgMoney/txtGold") : nullptr;
        return t ? t->gameObject()->GetComponent<AnimText>() : nullptr;
    }();
    ASSERT_NE(header, nullptr);
    ASSERT_EQ(header->curValue, 1234);

    Click("Root/btnRoot/btnAddGold");
    EXPECT_EQ(CurrencyMgr::Instance().CurrentGold(), 6234);
    // Only the click's three frames have passed, so the label must lie strictly between 1234 and
    // 1234 + 5000 = 6234, while the manager already holds the full sum.
    EXPECT_GT(header->curValue, 1234);  // counting, not jumping
    EXPECT_LT(header->curValue, 6234);
    game->Seconds(1);
    EXPECT_EQ(header->curValue, 6234);

    Click("Root/btnRoot/btnAddGold");
    EXPECT_EQ(CurrencyMgr::Instance().CurrentGold(), 11234);
}

TEST_F(Cheat, ManagerSwitchesWorkAndTheirLabelsFollowTheManagersChangeMessage) {
    struct Switch {
        const char* button;
        const char* caption;
        // Plain function pointers suffice because the lambdas in the table capture nothing and
        // fetch the managers when called.
        bool (*on)();
        void (*set)(bool);  ///< the manager's own setter, as other code would call it
        bool (*shows)();    ///< what the switch visibly does in the game
    };
    const Switch switches[] = {
        {"btnHideUI", "隐藏UI\n", [] { return BattleMgr::Instance().IsHideUI(); },
         [](bool v) { BattleMgr::Instance().SetIsHideUI(v); },
         [] { return !UIRootTwoD::Instance()->normalCanvas->gameObject()->activeSelf(); }},
        {"btnGreenScreen", "绿幕\n", [] { return LevelMgr::Instance().IsGreenScreen(); },
         [](bool v) { LevelMgr::Instance().SetIsGreenScreen(v); },
         [] {
             const engine::GameObject* green = LevelMgr::Instance().greenGO.Get();
             const engine::GameObject* bg = LevelMgr::Instance().bgGO.Get();
             return green && bg && green->activeSelf() && !bg->activeSelf();
         }},
        {"btnUnlockWeapon", "解锁武器\n", [] { return ShopMgr::Instance().IsUnlockAllWeapon(); },
         [](bool v) { ShopMgr::Instance().SetIsUnlockAllWeapon(v); },
         [] {
             // The switch shows its effect only if no item is left in the Lock state; a single
             // locked one makes it false.
             for (const ShopItemInfo& item : ShopMgr::Instance().itemInfoList)
                 if (item.ItemState() == ShopItemState::Lock) return false;
             return true;
         }},
    };
    Boot();
    Open();
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.button);
        const std::string caption = s.caption;
        // Each switch must start off, otherwise the click below would turn it off and the checks
        // after it would mean nothing.
        ASSERT_FALSE(s.on());
        EXPECT_EQ(Label(s.button), caption + "关闭");
        EXPECT_FALSE(s.shows());

        Click(std::string("Root/btnRoot/") + s.button);
        EXPECT_TRUE(s.on());
        EXPECT_TRUE(s.shows());
        EXPECT_EQ(Label(s.button), caption + "打开");

        // No frame runs before the label is read, so the relabelling has to happen inside the
        // setter's message. It also puts the game back for the next switch.
        s.set(false);  // not through the panel: the label follows the manager's message
        EXPECT_EQ(Label(s.button), caption + "关闭");
    }
    EXPECT_TRUE(WindowMgr::Instance().IsOpen(kCheat)) << "the panel stays up while the normal layer is hidden";

    // While the panel is closed its handlers are gone; opening reads the switches afresh.
    ASSERT_TRUE(game->Click(kCheat, "Root/btnClose")) << game->lastError;
    game->Seconds(0.5f);
    ASSERT_FALSE(WindowMgr::Instance().IsOpen(kCheat));
    EXPECT_EQ(Send::Instance().HandlerCount(SendType::HideUIChange), 0u);
    BattleMgr::Instance().SetIsHideUI(true);
    // The flag is now on, but the closed panel still shows its old text, which proves that no
    // handler touched it.
    EXPECT_EQ(Label("btnHideUI"), "隐藏UI\n关闭");
    Open();
    EXPECT_EQ(Label("btnHideUI"), "隐藏UI\n打开");
}

TEST_F(Cheat, TestSwitchesFlipTheirFlagStoreTheKeyAndRelabel) {
    struct Switch {
        const char* button;
        const char* caption;
        const char* key;
        bool (*on)();
    };
    const Switch switches[] = {
        {"btnShowAD", "CloseAD ", "CHEAT_SHOW_AD", [] { return AdManager::Instance().IsCheatAD(); }},
        {"btnAB", "ABTest Price\n", "WEAPON_PRICE", [] { return ShopMgr::Instance().IsWeaponPrice(); }},
        {"btnAB2", "ABTest JoyStick\n", "JOY_STICK", [] { return WeaponMgr::Instance().JoyStick(); }},
    };
    Boot();
    Open();
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.button);
        const std::string caption = s.caption;
        const std::string path = std::string("Root/btnRoot/") + s.button;
        // Labels are compared whole, so the caption's trailing space or line break counts too.
        EXPECT_EQ(Label(s.button), caption + "OFF");
        Click(path);
        EXPECT_TRUE(s.on());
        // The default given is the opposite of the value expected, here and in the second read
        // with true, so a key that was never stored fails the check instead of passing by luck.
        EXPECT_TRUE(LocalSave::GetBool(s.key, false));
        EXPECT_EQ(Label(s.button), caption + "ON");
        Click(path);
        EXPECT_FALSE(s.on());
        EXPECT_FALSE(LocalSave::GetBool(s.key, true));
        EXPECT_EQ(Label(s.button), caption + "OFF");
    }
}

TEST_F(Cheat, AdvertisementSwitchSurvivesARestart) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("popdoll_cheat_" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left, which would otherwise start
    // the switch in an unknown state.
    std::filesystem::remove_all(dir);
    GameHarness::Options options;
    options.store = (dir / "prefs.sqlite3").string();

    Boot(options);
    Open();
    Click("Root/btnRoot/btnShowAD");
    ASSERT_TRUE(AdManager::Instance().IsCheatAD());

    game.reset();
    FreshManagers();  // nothing of the last run is left in memory
    // Shows that memory holds the off state, so the on state after the next Boot can only come
    // from the store file.
    ASSERT_FALSE(AdManager::Instance().IsCheatAD());
    Boot(options);
    EXPECT_TRUE(AdManager::Instance().IsCheatAD());
    Open();
    EXPECT_EQ(Label("btnShowAD"), "CloseAD ON");

    // The harness closes the store before its folder is deleted.
    game.reset();
    std::filesystem::remove_all(dir);
}

// The centre of the main menu's gold counter, in screen pixels.
engine::Vector2 GoldCounter() {
    BaseWindow* menu = WindowMgr::Instance().GetWindow("MainWindow");
    engine::Transform* t = menu ? menu->transform()->Find("Root/StageRoot/bgMoney") : nullptr;
    // The negative point marks a counter that can't be found; the test's check for x above 0
    // catches it.
    if (!t || !t->gameObject()->rectTransform()) return {-1, -1};
    const engine::Rect r = engine::ui::ScreenRect(*t->gameObject()->rectTransform());
    return {r.x + r.width / 2, r.y + r.height / 2};
}

TEST_F(Cheat, RouteOpensThePanelOnceTheMenuIsUpThenF1AndALongPressOnTheGoldToggleIt) {
    Boot();
    game->Seconds(1);
    EXPECT_FALSE(WindowMgr::Instance().IsOpen(kCheat)) << "nothing in the game opens the panel";
    // The first run has no route, so the key and the long press below must do nothing.
    game->Key("F1");
    game->Seconds(0.5f);
    // Measured once and used again in the second run, which has the same default screen size and
    // so the same layout.
    const engine::Vector2 gold = GoldCounter();
    ASSERT_GT(gold.x, 0);
    game->Press(gold);
    game->Seconds(CheatRoute::kHoldSeconds + 0.5f);
    game->Release(gold);
    game->Seconds(0.5f);
    EXPECT_FALSE(WindowMgr::Instance().IsOpen(kCheat)) << "without the route neither F1 nor the long press opens it";

    game.reset();
    // Not the fixture's Boot: the route object has to be placed between making the harness and
    // booting, so that it is there from the first frame and can wait for the menu.
    game.emplace();
    engine::GameObject::Create("CheatRoute")->AddComponent<CheatRoute>();
    game->Boot();
    game->Frame();
    EXPECT_TRUE(WindowMgr::Instance().IsOpen(kCheat));
    EXPECT_TRUE(WindowMgr::Instance().IsOpen("MainWindow"));
    game->Seconds(0.5f);  // past the open animation
    Click("Root/btnClose");
    game->Seconds(1);
    EXPECT_FALSE(WindowMgr::Instance().IsOpen(kCheat)) << "the route opens it by itself once";

    game->Key("F1");
    game->Seconds(0.5f);
    EXPECT_TRUE(WindowMgr::Instance().IsOpen(kCheat)) << "F1 opens it";
    Click("Root/btnRoot/btnLog");
    EXPECT_TRUE(engine::platform::DevOverlay::isOpen()) << "btnLog shows the log viewer";
    game->Key("F1");
    game->Seconds(0.5f);
    EXPECT_FALSE(WindowMgr::Instance().IsOpen(kCheat)) << "F1 closes it";
    EXPECT_FALSE(engine::platform::DevOverlay::isOpen()) << "and the overlay with it";

    // A press held a little short of the time does nothing; held long enough it toggles once.
    game->Press(gold);
    // Half a second short of the hold time, so the release comes before the press counts as long.
    game->Seconds(CheatRoute::kHoldSeconds - 0.5f);
    game->Release(gold);
    game->Seconds(0.5f);
    EXPECT_FALSE(WindowMgr::Instance().IsOpen(kCheat));
    game->Press(gold);
    // Held two seconds past the limit, so a route that fired on every frame or restarted its count
    // could be caught closing the panel again.
    game->Seconds(CheatRoute::kHoldSeconds + 2);
    EXPECT_TRUE(WindowMgr::Instance().IsOpen(kCheat)) << "a press held on the gold counter opens it";
    game->Release(gold);
    game->Seconds(0.5f);
    EXPECT_TRUE(WindowMgr::Instance().IsOpen(kCheat)) << "holding on does not close it again";
    // The panel is open here, so a press wrongly taken for the gold counter would close it and
    // fail the last check.
    game->Press({gold.x - 200, gold.y - 300});
    game->Seconds(CheatRoute::kHoldSeconds + 0.5f);
    game->Release({gold.x - 200, gold.y - 300});
    game->Seconds(0.5f);
    EXPECT_TRUE(WindowMgr::Instance().IsOpen(kCheat)) << "a long press elsewhere does nothing";
}

}  // namespace
