/*
 * Shows the normal levels' stages as a scrolling list and turns a tap on one into a level change.
 * The scroll control calls ScrollCallBack for a cell, which gives the cell a LevelChooseItemView
 * once, and then Init and SetData fill it for its position. SetData asks LevelMgr which level and
 * stage stand there and compares them with the current and the furthest position to lock, open or
 * frame the cell. A tap only sends ChooseLevel; LevelMgr handles it. InitCtrl has to run before
 * OnPreOpen, which needs the scroll control it finds.
 */
#include "game/levels/level_choose_window.h"

#include "engine/base/format.h"
#include "game/core/sound_types.h"
#include "game/core/tool_mgr.h"
#include "game/economy/settings_mgr.h"
#include "game/levels/level_mgr.h"
#include "game/ui/util.h"
#include "game/ui/window_mgr.h"

// LevelChooseItemView

void LevelChooseItemView::Init(engine::GameObject* cell) {
    // Runs on each fill of the cell. A btn already found means the controls are bound, so the
    // listener is added once; binding on each fill would make one tap send several messages.
    itemGO_ = cell;
    if (btn || !cell) return;
    btn = cell->GetComponent<engine::Button>();
    imgRole = Util::GetChildControl<engine::Image>(cell, "imgRole");
    if (engine::Transform* t = cell->transform()->Find("imgDark")) lockGO = t->gameObject();
    if (engine::Transform* t = cell->transform()->Find("imgChoose")) chooseGO = t->gameObject();
    txtTest = Util::GetChildControl<engine::Text>(cell, "test");
    txtLock = Util::GetChildControl<engine::Text>(cell, "imgDark/txtLock");
    txtNum = Util::GetChildControl<engine::Text>(cell, "txtNum");
    if (btn) btn->onClick.AddListener(this, &LevelChooseItemView::OnBtnClick);
}

void LevelChooseItemView::SetData(int id) {
    LevelMgr& levels = LevelMgr::Instance();
    if (txtLock) txtLock->SetText(std::to_string(id));
    // A playable cell is numbered too, in its corner, so the list reads in order past the doll
    // pictures.
    if (txtNum) txtNum->SetText(std::to_string(id));
    // Sets level and stageLevel as well as the code. stageLevel counts from 1 and LevelMgr's
    // stages from 0, hence stageIndex below.
    chooseLevel = levels.GetCreateLevel(id, level, stageLevel);

    const int stageIndex = stageLevel - 1;
    LevelChooseState state;
    // The current stage is tested first, so it shows as Current even when it lies past the
    // furthest point. With the furthest point at level 4, stage index 2, cells 4-1 to 4-3 are
    // open, 4-4 and 4-5 locked, and levels below 4 open.
    if (level == levels.CurLevel() && stageIndex == levels.StageLevel()) {
        state = LevelChooseState::Current;
    } else if (level == levels.UnlockLevel()) {
        state = stageIndex > levels.UnlockStageLevel() ? LevelChooseState::Lock : LevelChooseState::Unlock;
    } else {
        state = level < levels.UnlockLevel() ? LevelChooseState::Unlock : LevelChooseState::Lock;
    }
    SetChooseState(state);

    const bool locked = state == LevelChooseState::Lock;
    // OnBtnClick does not test the state; a locked cell is kept from being chosen by its disabled
    // button.
    if (btn) btn->SetEnabled(!locked);
    if (lockGO) lockGO->SetActive(locked);
    if (chooseGO) chooseGO->SetActive(state == LevelChooseState::Current);
    if (imgRole) imgRole->gameObject()->SetActive(!locked);
    if (txtNum) txtNum->gameObject()->SetActive(!locked);
    if (txtTest) txtTest->SetText(engine::Format("{0} : {1}-{2}", id, level, stageLevel));
    // A locked cell sets no picture. The one left from its previous position stays on imgRole,
    // hidden above.
    if (!locked) ToolMgr::SetSprite(imgRole.Get(), "Doll" + chooseLevel, "Dolls", false);
    if (itemGO_) itemGO_->SetActive(true);
}

void LevelChooseItemView::OnBtnClick() {
    if (chooseLevel.empty()) return;
    SettingsMgr::Instance()->PlaySound(SoundType::Click);
    // The stage goes out counted from 1; LevelMgr::OnChooseLevel subtracts the 1.
    Send::SendMsg(SendType::ChooseLevel, {level, stageLevel});
}

void LevelChooseItemView::ClearData() {
    // With the code empty, OnBtnClick ignores taps until the next SetData.
    chooseLevel.clear();
    if (itemGO_) itemGO_->SetActive(false);
}

// LevelChooseWindow

void LevelChooseWindow::InitCtrl() {
    btnClose = Util::GetChildControl<engine::Button>(this, "Root/btnClose");
    circularScroll = Util::GetChildControl<engine::CircularScroll>(this, "Root/SR");
    if (circularScroll) circularScroll->Init([this](engine::GameObject* cell, int id) { ScrollCallBack(cell, id); });
}

void LevelChooseWindow::OnPreOpen() {
    // The count is asked for here and not in InitCtrl because it moves with the player's progress.
    showCount = LevelMgr::Instance().GetLevelCount();
    if (!circularScroll) return;
    circularScroll->ShowList(showCount);
    circularScroll->Refresh();
}

// Covers the close button only; the cells' buttons are bound in LevelChooseItemView::Init and stay
// bound.
void LevelChooseWindow::InitMsg() {
    if (btnClose) btnClose->onClick.AddListener(this, &LevelChooseWindow::OnBtnCloseClick);
}

void LevelChooseWindow::ClearMsg() {
    if (btnClose) btnClose->onClick.RemoveListener(this, &LevelChooseWindow::OnBtnCloseClick);
}

void LevelChooseWindow::OnBtnCloseClick() {
    SettingsMgr::Instance()->PlaySound(SoundType::Click);
    CloseWindow();
    WindowMgr::Instance().OpenWindow("MainWindow");
}

void LevelChooseWindow::ScrollCallBack(engine::GameObject* cell, int id) {
    if (!cell) return;
    // A cell that has been filled before already carries its view, so the component is added only
    // on the first fill. Init must come before SetData, which writes only to controls that were
    // found.
    LevelChooseItemView* view = cell->GetComponent<LevelChooseItemView>();
    if (!view) view = &cell->AddComponent<LevelChooseItemView>();
    view->Init(cell);
    view->SetData(id);
}
