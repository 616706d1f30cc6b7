/*
 * Runs the main menu by turning its four buttons into window and game-state changes. InitCtrl
 * finds the controls and builds the level header, which OnOpen fills and OnClose clears, so it
 * must have run before either. Buttons are bound in InitMsg and unbound in ClearMsg from one
 * shared table.
 */
#include "game/ui/main_window.h"

#include "game/core/game_state_mgr.h"
#include "game/core/sound_types.h"
#include "game/economy/settings_mgr.h"
#include "game/ui/button_binding.h"
#include "game/ui/util.h"
#include "game/ui/window_mgr.h"

void MainWindow::InitCtrl() {
    btnStart = Util::GetChildControl<engine::Button>(this, "Root/btnStart");
    btnStore = Util::GetChildControl<engine::Button>(this, "Root/btnStore");
    btnSetting = Util::GetChildControl<engine::Button>(this, "Root/btnSetting");
    btnChoose = Util::GetChildControl<engine::Button>(this, "Root/btnChoose");
    // A layout without StageRoot still gets a header object, built on null, so OnOpen and OnClose
    // can call it without a check.
    engine::Transform* stageRoot = transform()->Find("Root/StageRoot");
    levelItemView = std::make_unique<LevelItemView>(stageRoot ? stageRoot->gameObject() : nullptr);
}

void MainWindow::OnOpen() {
    levelItemView->SetData();
}

void MainWindow::OnClose() {
    levelItemView->ClearData();
    BaseWindow::OnClose();
}

namespace {

// Binding and unbinding both walk this table, so a button added here is covered by both.
constexpr ButtonBinding<MainWindow> kButtons[] = {{&MainWindow::btnStart, &MainWindow::OnBtnStartClick},
                                                  {&MainWindow::btnStore, &MainWindow::OnBtnStoreClick},
                                                  {&MainWindow::btnSetting, &MainWindow::OnBtnSettingClick},
                                                  {&MainWindow::btnChoose, &MainWindow::OnBtnChooseClick}};

}  // namespace

void MainWindow::InitMsg() {
    BindButtons<MainWindow>(this, kButtons);
}

void MainWindow::ClearMsg() {
    UnbindButtons<MainWindow>(this, kButtons);
}

void MainWindow::OnBtnStartClick() {
    SettingsMgr::Instance()->PlaySound(SoundType::ClickUse);
    // The switch closes the menu with the rest of the default group.
    GameStateMgr::Instance().SwitchState(GameState::Battle);
    // Opened after the switch, so the default group is told to close before the battle window is
    // asked for.
    WindowMgr::Instance().OpenWindow("BattleWindow");
}

void MainWindow::OnBtnStoreClick() {
    SettingsMgr::Instance()->PlaySound(SoundType::Click);
    CloseWindow();
    WindowMgr::Instance().OpenWindow("ShopWindow");
}

void MainWindow::OnBtnSettingClick() {
    SettingsMgr::Instance()->PlaySound(SoundType::Click);
    WindowMgr::Instance().OpenWindow("SettingWindow");
}

void MainWindow::OnBtnChooseClick() {
    SettingsMgr::Instance()->PlaySound(SoundType::Click);
    CloseWindow();
    WindowMgr::Instance().OpenWindow("LevelChooseWindow");
}
