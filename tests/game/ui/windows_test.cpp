// The menu's windows on their real templates, driven by taps where a finger would press: the
// loading bar's schedule, the main menu and its header, the settings switches, the level-choice
// list, the pause and tip windows, and every button of every window reachable at its path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/assets/resources.h"
#include "engine/platform/services.h"
#include "engine/ui/circular_scroll.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"
#include "game/core/local_save.h"
#include "game/core/sound_mgr.h"
#include "game/core/switch_proxy.h"
#include "game/core/tool_mgr.h"
#include "game/levels/level_choose_window.h"
#include "game/ui/anim_text.h"
#include "game/ui/loading_window.h"
#include "game/ui/main_window.h"
#include "game/ui/popup_windows.h"
#include "windows_fixture.h"

namespace windows_test {
namespace {

// Every window of the menu, and the buttons its code looks up.
struct WindowButtons {
    const char* window;
    std::vector<const char*> buttons;
};
// A window with an empty list is still opened and closed by the test below, which checks that it
// opens and logs nothing. A button added to a window needs its path here to be covered.
const WindowButtons kWindows[] = {
    {"LoadingWindow", {}},
    {"MainWindow", {"Root/btnStart", "Root/btnStore", "Root/btnSetting", "Root/btnChoose"}},
    {"LevelChooseWindow", {"Root/btnClose"}},
    {"PauseWindow", {"Root/btnClose", "Root/btnHome", "Root/btnContinue"}},
    {"SettingWindow", {"Root/btnPrivacy", "Root/btnClose", "Root/btnSound", "Root/btnVibrate"}},
    {"RateWindow", {"Root/bgBlack/btnYes", "Root/bgBlack/btnNo"}},
    {"TipWindow", {}},
    {"CheatWindow",
     {"Root/btnClose", "Root/btnRoot/btnAddGold", "Root/btnRoot/btnLog", "Root/btnRoot/btnADLog",
      "Root/btnRoot/btnHideUI", "Root/btnRoot/btnGreenScreen", "Root/btnRoot/btnUnlockWeapon", "Root/btnRoot/btnShowAD",
      "Root/btnRoot/btnAB", "Root/btnRoot/btnAB2"}},
};

// Opens the windows one at a time and checks each listed button twice over: by its path and state,
// and by a raycast at its centre, which is where Tap would press. The second check catches a
// button that is active and interactable but lies under another graphic.
TEST_F(WindowsTest, EveryButtonIsReachableAtItsPathAndNothingIsMissing) {
    InitLevels();
    // Drops what start-up logged, so that the two checks at the end speak for the windows alone.
    log.Clear();
    for (const WindowButtons& w : kWindows) {
        SCOPED_TRACE(w.window);
        WindowMgr::Instance().OpenWindow(w.window);
        Frames(30);  // past any open animation
        ASSERT_TRUE(IsOpen(w.window));
        for (const char* path : w.buttons) {
            auto* button = Control<engine::Button>(w.window, path);
            // Fatal, because the lines below dereference the button. It ends the whole test, so
            // the windows after this one go unchecked in that run.
            ASSERT_NE(button, nullptr) << path;
            EXPECT_TRUE(button->gameObject()->activeInHierarchy()) << path;
            EXPECT_TRUE(button->IsInteractable()) << path;
            const engine::Vector2 at = engine::ui::ScreenCenter(*button->gameObject()->rectTransform());
            engine::GameObject* hit = engine::EventSystem::Current().RaycastTop(at);
            ASSERT_NE(hit, nullptr) << path;
            // The topmost hit may be a child of the button, such as its icon or label. Anything
            // else at that point would take the press in its place, and the message names it by
            // its path.
            EXPECT_TRUE(hit == button->gameObject() || hit->transform()->IsChildOf(button->transform()))
                << path << " is covered by " << hit->transform()->Path();
        }
        // The window is closed and given half a second to go before the next one opens, so it
        // can't cover the next window's buttons.
        WindowMgr::Instance().CloseWindow(w.window);
        Frames(30);
    }
    // The streamed front() is evaluated only when the check fails, that is, when the list has at
    // least one entry. On an empty list it is never called.
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    EXPECT_TRUE(log.warnings.empty()) << log.warnings.front();
}

// Follows the bar through its three phases: full speed up to 0.6, half speed up to 0.9, then rest.
// At 60 frames a second a full step is 1/60 and a half step 0.5/60, about 0.0083. The pointer w is
// used again after the window is closed and reopened, so the test also relies on the window object
// being kept.
TEST_F(WindowsTest, LoadingBarRunsOnItsOwnClockAndRestartsAtZero) {
    WindowMgr::Instance().OpenWindow("LoadingWindow");
    LoadingWindow* w = LoadingWindow::Instance();
    ASSERT_TRUE(w && w->imgFill);
    EXPECT_FLOAT_EQ(w->imgFill->fillAmount(), 0);
    Frames(30);  // 0.5 s at full speed
    EXPECT_NEAR(w->fill, 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(w->imgFill->fillAmount(), w->fill);
    // At full speed 0.6 is reached around frame 36, so by frame 42 the bar has taken about six
    // half steps and stands near 0.65. Measuring from here keeps the frame on which the speed
    // changes out of the next check.
    Frames(12);  // past 60 %: half speed
    const float at42 = w->fill;
    EXPECT_GT(at42, 0.6f);
    Frames(6);
    EXPECT_NEAR(w->fill - at42, 6 * 0.5f / 60, 1e-4);
    float highest = 0;
    // From about 0.7 the remaining 0.2 takes some 24 half steps, so most of these 300 frames watch
    // the bar at rest. Keeping the highest value shows an overshoot even if the bar were to fall
    // back later.
    for (int i = 0; i < 300; ++i) {
        Frames(1);
        highest = std::max(highest, w->fill);
        EXPECT_FLOAT_EQ(w->imgFill->fillAmount(), w->fill);
    }
    EXPECT_GE(highest, 0.9f);
    EXPECT_LE(highest, 0.9f + 0.5f / 60 + 1e-5f) << "the last step overshoots by half a frame at most";
    EXPECT_NEAR(w->fill, 0.9f, 0.01f) << "it rests until the window closes";

    WindowMgr::Instance().CloseWindow("LoadingWindow");
    Frames(30);
    WindowMgr::Instance().OpenWindow("LoadingWindow");
    // Checked before any frame runs: opening alone must reset both the value and the drawn bar, or
    // the old 0.9 would show for a moment.
    EXPECT_FLOAT_EQ(w->fill, 0);
    EXPECT_FLOAT_EQ(w->imgFill->fillAmount(), 0);
    Frames(1);
    EXPECT_NEAR(w->fill, 1.0f / 60, 1e-5);
}

// Starts at the last stage of level 4, so that one header shows four passed stages and the current
// boss stage together. It then follows a gold change, a window opened on top, and the end of
// listening once the menu closes.
TEST_F(WindowsTest, MainMenuHeaderFollowsTheLevelAndTheGoldWhileOpen) {
    LocalSave::SetInt(LevelMgr::LEVEL, 4);
    // Stages are stored counting from zero and shown counting from one: the stored 4 reads as
    // stage 5 in txtLevel, while the level is shown as stored.
    LocalSave::SetInt(LevelMgr::STAGE_LEVEL, 4);
    InitLevels();
    CurrencyMgr::Instance().SetCurrentGold(1200);
    GameStateMgr::Instance().SwitchState(GameState::Main);
    ASSERT_TRUE(IsOpen("MainWindow"));
    MainWindow* w = MainWindow::Instance();
    LevelItemView& header = *w->levelItemView;
    EXPECT_EQ(header.txtStage->text(), "关卡 4");
    EXPECT_TRUE(header.txtStage->gameObject()->activeSelf());
    EXPECT_EQ(header.txtLevel->text(), "阶段 5");
    EXPECT_EQ(header.txtLevel->color, ToolMgr::HexToColor("AF83FFFF"));
    EXPECT_FALSE(header.vipGO->activeSelf());
    EXPECT_EQ(header.txtGold->text(), "1200");
    // Fatal, since the loop below indexes five markers.
    ASSERT_EQ(header.itemProxyList.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const StageItemView& marker = *header.itemProxyList[static_cast<std::size_t>(i)];
        SCOPED_TRACE(i);
        EXPECT_TRUE(marker.ItemGO()->activeSelf());
        EXPECT_EQ(marker.imgIcon->sprite->name, i == 4 ? "level_boss" : "level_noraml");
        EXPECT_EQ(marker.imgIcon->color, ToolMgr::HexToColor(i == 4 ? "AF83FFFF" : "80719CFF"));
        // Passed stages read as done: a check mark over the marker, none on the current stage.
        EXPECT_EQ(marker.imgCheck->activeSelf(), i < 4);
        EXPECT_EQ(marker.imgCheck->GetComponent<engine::Image>()->sprite->name, "check");
        EXPECT_EQ(marker.ItemGO()->transform()->parent(), header.transListParent.Get());
    }
    EXPECT_FALSE(header.itemPrefab->activeSelf()) << "the marker template stays hidden";

    CurrencyMgr::Instance().AddGold(500);  // counts over 0.3 s
    // After one frame of the 0.3 s count, about 18 frames, the text must still be on its way to
    // 1700. An immediate jump would fail here. The 20 frames that follow are enough to finish it.
    Frames(1);
    EXPECT_NE(header.txtGold->text(), "1700");
    Frames(20);
    EXPECT_EQ(header.txtGold->text(), "1700");

    // The settings open over the menu, which stays as it was.
    Tap("MainWindow", "Root/btnSetting");
    EXPECT_TRUE(IsOpen("SettingWindow"));
    Frames(20);  // it scales in first
    Tap("SettingWindow", "Root/btnClose");
    Frames(30);
    EXPECT_FALSE(IsOpen("SettingWindow"));
    EXPECT_TRUE(IsOpen("MainWindow"));
    EXPECT_EQ(header.txtStage->text(), "关卡 4");

    // Closed, the header no longer listens.
    const std::size_t listening = Send::Instance().HandlerCount(SendType::GoldChange);
    // The count was taken with the menu open and the settings closed again, so the drop of exactly
    // one is the header's own handler.
    WindowMgr::Instance().CloseWindow("MainWindow");
    EXPECT_EQ(Send::Instance().HandlerCount(SendType::GoldChange), listening - 1);
    // The gold is now 2200. The header's last text must stay at 1700 even after 30 frames, longer
    // than the count would need.
    CurrencyMgr::Instance().AddGold(500);
    Frames(30);
    EXPECT_EQ(header.txtGold->text(), "1700");
}

// A reward level has a single marker in place of five, with its own sprite, colour and badge. The
// stage line is hidden but its text is still set, which is why the last two checks look at both.
TEST_F(WindowsTest, RewardLevelHeaderShowsOneGoldMarkerAndTheBadge) {
    LocalSave::SetInt(LevelMgr::LEVEL, 6);
    LocalSave::SetInt(LevelMgr::UNLOCK_LEVEL, 6);
    InitLevels();
    WindowMgr::Instance().OpenWindow("MainWindow");
    LevelItemView& header = *MainWindow::Instance()->levelItemView;
    ASSERT_EQ(header.itemProxyList.size(), 1u);
    EXPECT_EQ(header.itemProxyList[0]->imgIcon->sprite->name, "level_vip");
    EXPECT_EQ(header.itemProxyList[0]->imgIcon->color, ToolMgr::HexToColor("FF980BFF"));
    EXPECT_EQ(header.txtLevel->text(), "奖励关卡");
    EXPECT_EQ(header.txtLevel->color, ToolMgr::HexToColor("FF980BFF"));
    EXPECT_TRUE(header.vipGO->activeSelf());
    EXPECT_FALSE(header.txtStage->gameObject()->activeSelf());
    EXPECT_EQ(header.txtStage->text(), "关卡 6");
}

// Walks from menu to level list and back, then to the shop, then into battle. Each tap follows at
// once without frames between, so the windows must open and close within the tap itself and not
// after an animation.
TEST_F(WindowsTest, MenuButtonsLeadOnAndLaterWindowsAreCalledByName) {
    InitLevels();
    GameStateMgr::Instance().SwitchState(GameState::Main);
    Tap("MainWindow", "Root/btnChoose");
    EXPECT_FALSE(IsOpen("MainWindow"));
    EXPECT_TRUE(IsOpen("LevelChooseWindow"));
    Tap("LevelChooseWindow", "Root/btnClose");
    EXPECT_FALSE(IsOpen("LevelChooseWindow"));
    EXPECT_TRUE(IsOpen("MainWindow"));

    // The shop and the battle screen are opened by name from their own templates.
    log.Clear();
    Tap("MainWindow", "Root/btnStore");
    EXPECT_FALSE(IsOpen("MainWindow"));
    EXPECT_TRUE(IsOpen("ShopWindow"));
    // The shop is closed and the menu reopened by hand, because the start button tapped next
    // belongs to the menu.
    WindowMgr::Instance().CloseWindow("ShopWindow");
    WindowMgr::Instance().OpenWindow("MainWindow");
    Tap("MainWindow", "Root/btnStart");
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Battle);
    EXPECT_EQ(BattleMgr::Instance().State(), BattleState::Game);
    EXPECT_FALSE(IsOpen("MainWindow"));
    EXPECT_TRUE(IsOpen("BattleWindow"));
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

// A switch shows its state three ways: icon sprite, background colour and knob position, 22.4 for
// on and -22.4 for off. A tap must store the new value and change icon and colour at once, while
// the knob slides over 0.25 s, about 15 frames.
TEST_F(WindowsTest, SwitchesShowTheStoredStateAndSlideWhenTapped) {
    InitLevels();
    WindowMgr::Instance().OpenWindow("SettingWindow");
    Frames(20);
    auto* sound = Control<SoundProxy>("SettingWindow", "Root/btnSound");
    auto* vibrate = Control<VibrateProxy>("SettingWindow", "Root/btnVibrate");
    ASSERT_TRUE(sound && vibrate);
    ASSERT_TRUE(sound->imgSound && sound->imgChoose && sound->imgPoint);
    auto knobX = [](const SwitchProxy* p) { return p->imgPoint->rectTransform()->anchoredPosition.x; };
    // A fresh install: both on.
    EXPECT_FLOAT_EQ(knobX(sound), 22.4f);
    EXPECT_EQ(sound->imgSound->sprite->name, "soundOn");
    EXPECT_EQ(sound->imgChoose->color, ToolMgr::HexToColor("3CCF3CFF"));
    EXPECT_EQ(vibrate->imgVibrate->sprite->name, "vibrateOn");

    const int played = SoundMgr::Instance()->playedCount();
    Tap("SettingWindow", "Root/btnSound");
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(LocalSave::GetInt("OpenMusic", -1), 0);
    EXPECT_EQ(SoundMgr::Instance()->playedCount(), played) << "turning sound off is silent";
    EXPECT_EQ(sound->imgSound->sprite->name, "soundOff");
    EXPECT_EQ(sound->imgChoose->color, ToolMgr::HexToColor("818687FF"));
    Frames(8);  // half way through 0.25 s, easing in: still near the start
    // Eight of 15 frames would bring an even slide to 22.4 - 44.8 × 8/15, about -1.5. A knob still
    // above zero therefore shows the slow start, and one below 22.4 shows that it has moved at
    // all.
    EXPECT_GT(knobX(sound), 0.0f);
    EXPECT_LT(knobX(sound), 22.4f);
    Frames(10);
    EXPECT_FLOAT_EQ(knobX(sound), -22.4f);

    Tap("SettingWindow", "Root/btnVibrate");
    EXPECT_EQ(LocalSave::GetInt("OpenVirate", -1), 0);
    EXPECT_EQ(vibrate->imgVibrate->sprite->name, "vibrateOff");
    Frames(18);
    EXPECT_FLOAT_EQ(knobX(vibrate), -22.4f);

    // Reopened: the stored positions at once, without a slide.
    WindowMgr::Instance().CloseWindow("SettingWindow");
    Frames(20);
    // Written while the window is closed, so the reopened switch must read the store again and not
    // keep its last look. Vibration is left off, which shows that the two switches read separate
    // values.
    LocalSave::SetBool("OpenMusic", true);
    WindowMgr::Instance().OpenWindow("SettingWindow");
    EXPECT_FLOAT_EQ(knobX(sound), 22.4f);
    EXPECT_FLOAT_EQ(knobX(vibrate), -22.4f);
    Frames(20);
    Tap("SettingWindow", "Root/btnSound");
    Tap("SettingWindow", "Root/btnSound");  // back on: the click is heard
    // The first of the two taps turns sound off and is silent, the second turns it on and is
    // heard. The count still starts from before the first tap of the test, so it also shows that
    // the vibrate tap, made with sound off, played nothing.
    EXPECT_EQ(SoundMgr::Instance()->playedCount(), played + 1);
    EXPECT_TRUE(LocalSave::GetBool("OpenMusic", false));
}

// Covers both sources of the address: privacyUrl when it is set, and a file address under the
// resource root when it is empty. The tap is checked through the platform's counter and last
// address.
TEST_F(WindowsTest, PrivacyButtonShowsWhereConsentAppliesAndOpensThePage) {
    InitLevels();
    SettingWindow::privacyUrl = "https://example.org/privacy";
    WindowMgr::Instance().OpenWindow("SettingWindow");
    Frames(20);
    EXPECT_TRUE(Object("SettingWindow", "Root/btnPrivacy")->activeSelf());
    const int opened = engine::PlatformServices::openURLCount();
    Tap("SettingWindow", "Root/btnPrivacy");
    EXPECT_EQ(engine::PlatformServices::openURLCount(), opened + 1);
    EXPECT_EQ(engine::PlatformServices::lastOpenedURL(), "https://example.org/privacy");
    // The field is static and would outlive the test. Clearing it also brings on the fallback that
    // the next checks look at.
    SettingWindow::privacyUrl.clear();
    // rfind with position 0 can match only at the start of the string, so this reads as "starts
    // with".
    EXPECT_EQ(SettingWindow::PrivacyUrl().rfind("file://", 0), 0u);
    EXPECT_NE(SettingWindow::PrivacyUrl().find("privacy.html"), std::string::npos);
    // The shipped page's address is a valid one wherever the game is installed.
    const std::filesystem::path root = engine::Resources::root();
    // The space in the directory must come out as %20. The real root is put back afterwards
    // because the assets are loaded from it.
    engine::Resources::SetRoot("/opt/my games/popdoll");
    EXPECT_EQ(SettingWindow::PrivacyUrl(), "file:///opt/my%20games/popdoll/privacy.html");
    engine::Resources::SetRoot(root);
}

// The id is the cell's place in the whole list, counting from one, and not its place on the
// screen.
struct CellState {
    int id;
    LevelChooseState state;
};

// The visible cells' ids, in order, and the state of each.
std::vector<CellState> VisibleCells(const engine::CircularScroll& list) {
    std::vector<CellState> out;
    for (const auto& [id, cell] : list.visibleCells())
        out.push_back({id, cell->GetComponent<LevelChooseItemView>()->chooseState()});
    return out;
}

// Checks the list at its top, then jumps to its end. The number of cells created must not grow, so
// the cells at the end are earlier ones filled anew, and their texts must belong to the new id.
TEST_F(WindowsTest, LevelListOfAFreshInstallHas49CellsRecycledWhileScrolling) {
    InitLevels();
    WindowMgr::Instance().OpenWindow("LevelChooseWindow");
    LevelChooseWindow* w = LevelChooseWindow::Instance();
    ASSERT_TRUE(w && w->circularScroll);
    engine::CircularScroll& list = *w->circularScroll;
    EXPECT_EQ(w->showCount, 49);
    EXPECT_EQ(list.count(), 49);
    Frames(2);
    const auto top = VisibleCells(list);
    ASSERT_GE(top.size(), 9u);
    EXPECT_EQ(top.front().id, 1);
    EXPECT_EQ(top.front().state, LevelChooseState::Current);
    // The ids must run on without a gap from 1, and with nothing played beyond the first stage
    // every cell after it is locked.
    for (std::size_t i = 1; i < top.size(); ++i) {
        EXPECT_EQ(top[i].id, static_cast<int>(i) + 1);
        EXPECT_EQ(top[i].state, LevelChooseState::Lock);
    }
    engine::GameObject* second = list.CellOf(2);
    // A locked cell shows its dark cover, which has a number of its own, so txtNum and the doll
    // are hidden. A recycled cell has to switch all of these each time.
    EXPECT_TRUE(second->transform()->Find("imgDark")->gameObject()->activeSelf());
    EXPECT_FALSE(second->transform()->Find("txtNum")->gameObject()->activeSelf()) << "the cover carries it";
    EXPECT_EQ(second->transform()->Find("imgDark/txtLock")->gameObject()->GetComponent<engine::Text>()->text(), "2");
    EXPECT_FALSE(second->transform()->Find("imgRole")->gameObject()->activeSelf());
    engine::GameObject* first = list.CellOf(1);
    EXPECT_TRUE(first->transform()->Find("imgChoose")->gameObject()->activeSelf());
    EXPECT_EQ(first->transform()->Find("imgRole")->gameObject()->GetComponent<engine::Image>()->sprite->name,
              "Doll" + first->GetComponent<LevelChooseItemView>()->chooseLevel);
    EXPECT_EQ(first->transform()->Find("test")->gameObject()->GetComponent<engine::Text>()->text(), "1 : 1-1");

    // Scrolled to the end: the last row shows 49, made from the cells that left the top.
    const int made = list.createdCount();
    EXPECT_LE(made, list.MaxVisibleCells());
    auto* scroll = Control<engine::ScrollRect>("LevelChooseWindow", "Root/SR");
    // In normalized position zero is the end of the list and one its top.
    scroll->SetNormalizedPosition({0, 0});
    Frames(2);
    const auto bottom = VisibleCells(list);
    ASSERT_FALSE(bottom.empty());
    EXPECT_EQ(bottom.back().id, 49);
    // No id is on screen both before and after the jump, so each cell now visible was filled for
    // its new id during the scroll.
    EXPECT_GT(bottom.front().id, top.back().id);
    EXPECT_EQ(list.createdCount(), made) << "no new cells while scrolling";
    EXPECT_EQ(list.CellOf(49)->transform()->Find("imgDark/txtLock")->gameObject()->GetComponent<engine::Text>()->text(),
              "49");
}

// The furthest point and the played one are the same here: level 4 with stored stage 2, its third
// stage. Levels 1 and 2 give ten cells, so that stage is cell 13, with 12 open cells before it.
TEST_F(WindowsTest, LevelListUnlocksUpToTheFurthestPointAndATapChoosesThatStage) {
    LocalSave::SetInt(LevelMgr::UNLOCK_LEVEL, 4);
    LocalSave::SetInt(LevelMgr::UNLOCK_STAGE_LEVEL, 2);
    LocalSave::SetInt(LevelMgr::LEVEL, 4);
    LocalSave::SetInt(LevelMgr::STAGE_LEVEL, 2);
    InitLevels();
    std::vector<MsgArgs> chosen;
    // The handler writes to the local list through a reference and is not removed here; TearDown
    // clears the bus.
    Send::RegisterMsg(SendType::ChooseLevel,
                      BroadcastCallBack(this, 1, [&chosen](const MsgArgs& a) { chosen.push_back(a); }));
    WindowMgr::Instance().OpenWindow("LevelChooseWindow");
    engine::CircularScroll& list = *LevelChooseWindow::Instance()->circularScroll;
    // The 12 cells already passed come on top of the 49 that a fresh install shows, so 61 in all.
    EXPECT_EQ(list.count(), 12 + 49);
    Frames(2);
    for (const CellState& c : VisibleCells(list)) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.state, c.id == 13  ? LevelChooseState::Current
                           : c.id < 13 ? LevelChooseState::Unlock
                                       : LevelChooseState::Lock);
    }
    // Playable cells are numbered like the locked ones, beside their doll.
    for (const int id : {1, 12, 13}) {
        SCOPED_TRACE(id);
        const engine::Transform* number = list.CellOf(id)->transform()->Find("txtNum");
        ASSERT_NE(number, nullptr);
        EXPECT_TRUE(number->gameObject()->activeSelf());
        EXPECT_EQ(number->gameObject()->GetComponent<engine::Text>()->text(), std::to_string(id));
    }
    // Cell 11 is level 4, stage 1 (levels 1, 2 and 4: the reward level 3 has no cells).
    engine::GameObject* cell = list.CellOf(11);
    ASSERT_NE(cell, nullptr);
    Tap(cell);
    // Also guards the indexing below. The message counts stages from one, unlike the stored value:
    // cell 11 is the first stage of level 4 and sends 4 and 1.
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(MsgArg<int>(chosen[0], 0), 4);
    EXPECT_EQ(MsgArg<int>(chosen[0], 1), 1);

    // A locked cell takes no tap.
    chosen.clear();
    // CellOf gives null for a cell that isn't on screen, and the tap is then left out.
    if (engine::GameObject* locked = list.CellOf(14)) Tap(locked);
    EXPECT_TRUE(chosen.empty());
}

// Separates the two stored positions, which the test above keeps equal. The played one is cell 7,
// five cells of level 1 plus stored stage 1 plus one; the furthest is cell 13. The cells from 8 to
// 13 must be open although they come after the played one.
TEST_F(WindowsTest, LevelCellsBehindTheFurthestPointAreOpenAndOnlyThePlayedStageIsCurrent) {
    // Playing level 2, stage 2 again while the furthest point is level 4, stage 3.
    LocalSave::SetInt(LevelMgr::UNLOCK_LEVEL, 4);
    LocalSave::SetInt(LevelMgr::UNLOCK_STAGE_LEVEL, 2);
    LocalSave::SetInt(LevelMgr::LEVEL, 2);
    LocalSave::SetInt(LevelMgr::STAGE_LEVEL, 1);
    InitLevels();
    WindowMgr::Instance().OpenWindow("LevelChooseWindow");
    engine::CircularScroll& list = *LevelChooseWindow::Instance()->circularScroll;
    Frames(2);
    // Cells 1-5 are level 1, 6-10 level 2, 11-15 level 4.
    std::vector<int> seen;
    for (const CellState& c : VisibleCells(list)) {
        SCOPED_TRACE(c.id);
        seen.push_back(c.id);
        EXPECT_EQ(c.state, c.id == 7    ? LevelChooseState::Current
                           : c.id <= 13 ? LevelChooseState::Unlock
                                        : LevelChooseState::Lock);
    }
    // The loop above checks only cells on screen. This makes sure that both sides of each border,
    // 6 to 8 and 13 to 14, were among them, so it can't pass by not having seen them.
    for (const int id : {6, 7, 8, 13, 14}) EXPECT_NE(std::find(seen.begin(), seen.end(), id), seen.end()) << id;
    EXPECT_TRUE(list.CellOf(7)->transform()->Find("imgChoose")->gameObject()->activeSelf());
    EXPECT_FALSE(list.CellOf(13)->transform()->Find("imgChoose")->gameObject()->activeSelf());
    EXPECT_FALSE(list.CellOf(13)->transform()->Find("imgDark")->gameObject()->activeSelf());
    EXPECT_TRUE(list.CellOf(14)->transform()->Find("imgDark")->gameObject()->activeSelf());
}

// The sounds can't be asked for by name, so the test finds out which one played by trying to
// repeat it. No frames may run between the tap and the two calls, or the 0.1 s would pass and
// "ClickUse" would play again.
TEST_F(WindowsTest, StartButtonPlaysItsOwnClickSoundNotThePlainOne) {
    InitLevels();
    GameStateMgr::Instance().SwitchState(GameState::Main);
    SoundMgr& sounds = *SoundMgr::Instance();
    const int before = sounds.playedCount();
    Tap("MainWindow", "Root/btnStart");
    ASSERT_EQ(sounds.playedCount(), before + 1);
    // An effect does not play twice within 0.1 s: the start click's own sound is the one held back.
    sounds.PlaySound("ClickUse");
    EXPECT_EQ(sounds.playedCount(), before + 1) << "the start button did not play \"ClickUse\"";
    sounds.PlaySound("Click");
    EXPECT_EQ(sounds.playedCount(), before + 2) << "the start button played the plain click";
}

// Records each message together with the game state at that moment, so a single comparison covers
// which messages go out, in what order, and whether loading had already begun.
TEST_F(WindowsTest, PauseWindowGoesHomeThroughLoadingAndBothOtherButtonsReturnToTheBattle) {
    InitLevels();
    GameStateMgr::Instance().SwitchState(GameState::Battle);
    std::vector<std::string> order;
    // The inner lambda copies type, since the loop variable is gone by the time a message arrives,
    // but refers to order, which both handlers share.
    for (SendType type : {SendType::BackHome, SendType::RestartGame})
        Send::RegisterMsg(
            type, BroadcastCallBack(this, static_cast<std::uintptr_t>(type), [&order, type](const MsgArgs&) {
                order.push_back(engine::ToString(type) + " in " + engine::ToString(GameStateMgr::Instance().curState));
            }));
    for (const char* path : {"Root/btnClose", "Root/btnContinue"}) {
        SCOPED_TRACE(path);
        WindowMgr::Instance().OpenWindow("PauseWindow");
        Frames(20);
        // With the battle window closed first, finding it open after the tap can only be the
        // button's work.
        WindowMgr::Instance().CloseWindow("BattleWindow");
        log.Clear();
        Tap("PauseWindow", path);
        EXPECT_FALSE(IsOpen("PauseWindow"));
        EXPECT_TRUE(IsOpen("BattleWindow")) << "the battle window opens again";
    }
    // Closing or continuing must send neither message; only the home button does.
    EXPECT_TRUE(order.empty());
    WindowMgr::Instance().OpenWindow("PauseWindow");
    Frames(20);
    Tap("PauseWindow", "Root/btnHome");
    // The state has to be switched to loading before BackHome goes out, and BackHome comes before
    // RestartGame.
    EXPECT_EQ(order, (std::vector<std::string>{"BackHome in Loading", "RestartGame in Loading"}));
    EXPECT_TRUE(IsOpen("LoadingWindow"));
    EXPECT_TRUE(BattleMgr::Instance().isBackHome);
}

// Opening the tip while it is shown must not start its two seconds anew. By the frames after the
// fade: open at 60 + 58 = 118, just under 2 s, and closed at 124. Had the second opening restarted
// the time, only 64 frames would have passed by then and the tip would still be open.
TEST_F(WindowsTest, TipClosesTwoSecondsAfterItFirstOpened) {
    WindowMgr::Instance().OpenWindow("TipWindow");
    Frames(16);  // the fade in (0.25 s of real time) ends: the 2 s start
    ASSERT_TRUE(TipWindow::Instance()->CoClose);
    Frames(60);
    WindowMgr::Instance().OpenWindow("TipWindow");  // shown already: nothing
    Frames(58);
    EXPECT_TRUE(IsOpen("TipWindow"));
    Frames(6);
    EXPECT_FALSE(IsOpen("TipWindow"));
    // The handle must be empty again after closing, so that it holds only while a close is
    // pending.
    EXPECT_FALSE(TipWindow::Instance()->CoClose);
}

}  // namespace
}  // namespace windows_test
