#include "game/battle/battle_mgr.h"

#include "engine/render/screen.h"
#include "engine/ui/graphic.h"
#include "game/battle/doll_mgr.h"
#include "game/core/co_delegator.h"
#include "game/core/game_state_mgr.h"
#include "game/core/local_save.h"
#include "game/core/particle_mgr.h"
#include "game/economy/settings_mgr.h"
#include "game/economy/shop_mgr.h"
#include "game/levels/level_mgr.h"
#include "game/ui/loading_window.h"
#include "game/ui/offer_windows.h"
#include "game/ui/ui_root_two_d.h"
#include "game/ui/window_mgr.h"

DeviceType BattleMgr::Classify(int width, int height) {
    // The quotient in single precision against limits in double precision: 1400 × 2000 gives
    // 0.699999988, which is not above 0.7.
    const float ratio = static_cast<float>(width) / static_cast<float>(height);
    if (static_cast<double>(ratio) > 0.7) return DeviceType::Ipad;
    if (static_cast<double>(ratio) > 0.5) return DeviceType::Phone;
    return DeviceType::PhoneX;
}

void BattleMgr::Init() {
    m_hideUI = LocalSave::GetBool(HIDE_UI, false);
    ApplyHideUI();
    deviceType_ = Classify(engine::Screen::width(), engine::Screen::height());
    InitMsg();
}

void BattleMgr::InitMsg() {
    Send::RegisterMsg(SendType::GameWin, {this, &BattleMgr::OnGameWin});
    Send::RegisterMsg(SendType::BackHome, {this, &BattleMgr::OnBackHome});
    Send::RegisterMsg(SendType::ChangeState, {this, &BattleMgr::OnChangeState});
    Send::RegisterMsg(SendType::HideUIClick, {this, &BattleMgr::OnHideUIClick});
}

void BattleMgr::Clear() {
    ClearMsg();
}

void BattleMgr::ClearMsg() {
    Send::UnregisterMsg(SendType::GameWin, {this, &BattleMgr::OnGameWin});
    Send::UnregisterMsg(SendType::BackHome, {this, &BattleMgr::OnBackHome});
    Send::UnregisterMsg(SendType::ChangeState, {this, &BattleMgr::OnChangeState});
    Send::UnregisterMsg(SendType::HideUIClick, {this, &BattleMgr::OnHideUIClick});
}

void BattleMgr::SetIsHideUI(bool value) {
    m_hideUI = value;
    LocalSave::SetBool(HIDE_UI, value);
    Send::SendMsg(SendType::HideUIChange);
}

void BattleMgr::ApplyHideUI() const {
    if (UIRootTwoD* root = UIRootTwoD::Instance())
        if (engine::Transform* normal = root->normalCanvas.Get()) normal->gameObject()->SetActive(!m_hideUI);
}

void BattleMgr::StartBattle() {
    // The game-over window shows the weapons: their atlas is decoded while the battle runs, not
    // in the frame the window opens.
    engine::ui::PrefetchAtlas("Atlas/Weapon");
    DollMgr::Instance().StartBattle();
    Send::SendMsg(SendType::RefreshForce);
    state = BattleState::Game;
}

void BattleMgr::OnGameWin(const MsgArgs&) {
    SettingsMgr::Instance()->PlaySound(SoundType::Win, false);
    ParticleMgr::Instance().CreateParticle(ParticleType::Effect_Win, engine::Vector3(0));
    state = BattleState::GameOver;
    Send::SendMsg(SendType::AddLevel);
    CoDelegator::Coroutine(CoDelayWin(1.5f), "CoDelayWin");
}

namespace {

// The offer opens on the menu once the loading screen has faded out, so the two never show at
// once; should the game have left the menu by then, the offer stays pending for the next visit.
template <typename OfferWindow>
void OpenOfferAfterLoading(int weaponID) {
    auto open = [weaponID] {
        if (GameStateMgr::Instance().curState != GameState::Main) return;
        WindowMgr::Instance().OpenWindow<OfferWindow>();
        if (OfferWindow* window = OfferWindow::Instance()) window->SetData(weaponID);
    };
    if (LoadingWindow* loading = LoadingWindow::Instance()) {
        loading->AfterHidden(open);
    } else {
        open();
    }
}

}  // namespace

engine::Routine BattleMgr::CoDelayWin(float time) {
    co_await engine::WaitForSeconds{time};
    GameStateMgr::Instance().SwitchState(GameState::GameOver);
}

void BattleMgr::OnChangeState(const MsgArgs& args) {
    if (MsgArgOf<SendType::ChangeState, 0>(args) != GameState::Main) return;
    // At most one offer per entry to the main menu, the new weapon before the trial.
    LevelMgr& level = LevelMgr::Instance();
    if (level.IsShowNewWeapon()) {
        if (const int id = ShopMgr::Instance().GetNewWeaponID(); id != 0) {
            WindowMgr::Instance().CloseWindow("MainWindow");
            OpenOfferAfterLoading<NewWeaponWindow>(id);
            return;
        }
        Send::SendMsg(SendType::DisableNewWeaponState);
    } else if (level.IsShowTryWeapon()) {
        if (const int id = ShopMgr::Instance().GetTryWeaponID(); id != 0) {
            WindowMgr::Instance().CloseWindow("MainWindow");
            OpenOfferAfterLoading<TryWeaponWindow>(id);
            return;
        }
        Send::SendMsg(SendType::DisableTryWeaponState);
    }
    isBackHome = false;
    WindowMgr::Instance().OpenWindow("MainWindow");
}

void BattleMgr::OnHideUIClick(const MsgArgs&) {
    SetIsHideUI(!m_hideUI);
    ApplyHideUI();
}
