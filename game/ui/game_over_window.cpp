/*
 * Drives the end-of-level windows from opening to restart. OnPreOpen fills the weapon rows and,
 * when a reward is due, sets the arrow swinging; UpdateArrow then turns the arrow's angle into
 * rewardMul until a tap on btnAD stops it, and RewardAD later sends that stored value. Gold and
 * weapon changes arrive as messages that redraw the counter and the rows, so nothing here polls
 * for them. The restart and continue buttons both leave through the virtual Restart, which
 * VipGameOverWindow replaces, and the reward message goes out before that call.
 */
#include "game/ui/game_over_window.h"

#include <cmath>

#include "engine/base/time.h"
#include "game/core/game_state_mgr.h"
#include "game/core/particle_mgr.h"
#include "game/core/send.h"
#include "game/core/sound_types.h"
#include "game/core/tool_mgr.h"
#include "game/economy/currency_mgr.h"
#include "game/economy/settings_mgr.h"
#include "game/economy/shop_mgr.h"
#include "game/levels/level_mgr.h"
#include "game/platform/ad_manager.h"
#include "game/ui/button_binding.h"
#include "game/ui/rewarded_flow.h"
#include "game/ui/template_copy.h"
#include "game/ui/util.h"
#include "game/ui/window_ctrl.h"
#include "game/ui/window_mgr.h"

namespace {

void Click() {
    SettingsMgr::Instance()->PlaySound(SoundType::Click);
}

}  // namespace

// WeaponChooseItemView

WeaponChooseItemView::WeaponChooseItemView(engine::GameObject* go) : itemGO_(go) {
    imgGun = Util::GetChildControl<engine::Image>(go, "imgGun");
    imgBuy = Util::GetChildControl<engine::Image>(go, "btnBuy");
    imgChoose = WindowCtrl::Object(go, "btnBuy/imgChoose");
    txtName = Util::GetChildControl<engine::Text>(go, "txtName");
    txtCost = Util::GetChildControl<engine::Text>(go, "btnBuy/buy/txtCost");
    txtEquip = WindowCtrl::Object(go, "btnBuy/txtEquip");
    btnBuy = Util::GetChildControl<engine::Button>(go, "btnBuy");
    moneyGO = WindowCtrl::Object(go, "btnBuy/buy");
    // The listener keeps this view's address, so the view must not move. The window holds its
    // views through unique_ptr, which keeps them in place when the list grows.
    if (btnBuy) btnBuy->onClick.AddListener(this, &WeaponChooseItemView::OnBtnBuyClick);
}

// Item must not be null: it is read before Refresh makes its own check. It is stored first because
// Refresh returns early without it. Weapon 12 takes the sprite "weapon_12".
void WeaponChooseItemView::SetData(ShopItemInfo* item) {
    shopItemInfo = item;
    ToolMgr::SetSprite(imgGun.Get(), "weapon_" + std::to_string(item->WeaponID()), "Weapon", false);
    if (txtName) txtName->SetText(item->refShop.WeaponName);
    if (txtCost) txtCost->SetText(std::to_string(item->GetCost()));
    Refresh();
    WindowCtrl::SetActive(itemGO_.Get(), true);
}

// Two separate answers shape the row. CanUnLock decides the button's picture, whether it takes
// taps and the colour of the cost; ItemState picks which of the in-use mark, the equip label or
// the price is shown, one at a time. An empty row is left alone, so the window can refresh its
// whole list without checking.
void WeaponChooseItemView::Refresh() {
    if (!shopItemInfo) return;
    const bool canUnlock = shopItemInfo->CanUnLock();
    const ShopItemState state = shopItemInfo->ItemState();
    ToolMgr::SetSprite(imgBuy.Get(), canUnlock ? "btnBuy" : "btnBuyUnable", "UI", false);
    if (btnBuy) btnBuy->SetInteractable(canUnlock);
    WindowCtrl::SetActive(imgChoose.Get(), state == ShopItemState::InUse);
    WindowCtrl::SetActive(txtEquip.Get(), state == ShopItemState::CanUse);
    WindowCtrl::SetActive(moneyGO.Get(), state == ShopItemState::Lock);
    if (txtCost) txtCost->SetColor(ToolMgr::HexToColor(canUnlock ? colorUnlock : colorLock));
}

// Empties and hides the row but keeps its object for the next SetData. The item is only borrowed,
// so it is dropped, not deleted.
void WeaponChooseItemView::ClearData() {
    if (!shopItemInfo) return;
    shopItemInfo = nullptr;
    WindowCtrl::SetActive(itemGO_.Get(), false);
}

// Does not redraw the row itself; that happens when GoldChange or RefreshWeaponView reaches the
// window.
void WeaponChooseItemView::OnBtnBuyClick() {
    if (shopItemInfo) shopItemInfo->TryUnLockItem();
}

// GameOverWindow

int GameOverWindow::DialMultiplier(float absAngle) {
    for (const DialZone& zone : kDialZones)
        if (absAngle < zone.limit) return zone.multiplier;
    return kDialEdgeMultiplier;
}

void GameOverWindow::InitCtrl() {
    txtGold = Util::GetChildControl<AnimText>(this, "Root/bgGold/txtGold");
    txtADMul = Util::GetChildControl<engine::Text>(this, "Root/RewardRoot/adRoot/btnAD/txtADMul");
    txtAddGold = Util::GetChildControl<engine::Text>(this, "Root/RewardRoot/btnRestart/txtAddGold");
    txtContinueGold = Util::GetChildControl<engine::Text>(this, "Root/RewardRoot/btnContinue/txtAddGold");
    btnContinue = Util::GetChildControl<engine::Button>(this, "Root/RewardRoot/btnContinue");
    btnAD = Util::GetChildControl<engine::Button>(this, "Root/RewardRoot/adRoot/btnAD");
    btnStore = Util::GetChildControl<engine::Button>(this, "Root/btnStore");
    btnRestart = Util::GetChildControl<engine::Button>(this, "Root/RewardRoot/btnRestart");
    imgLight = Util::GetChildControl<engine::Image>(this, "Root/RewardRoot/adRoot/imgLight");
    imgADRT = WindowCtrl::Rect(gameObject(), "Root/RewardRoot/adRoot/btnAD/Image");
    txtADRT = WindowCtrl::Rect(gameObject(), "Root/RewardRoot/adRoot/btnAD/txtADMul");
    arrowRT = WindowCtrl::Rect(gameObject(), "Root/RewardRoot/arrow");
    arRootRT = WindowCtrl::Rect(gameObject(), "Root/RewardRoot/adRoot");
    rewardRootRT = WindowCtrl::Rect(gameObject(), "Root/RewardRoot");
    weaponSelectGO = WindowCtrl::Object(gameObject(), "Root/WeaponSelect");
    itemPrefab = WindowCtrl::Object(gameObject(), "Root/WeaponSelect/weaponRoot/item");
    if (engine::GameObject* parent = WindowCtrl::Object(gameObject(), "Root/WeaponSelect/weaponRoot"))
        transListParent = parent->transform();
    // The row laid out in the window is only a model; hiding it leaves just the rows InitList
    // makes.
    WindowCtrl::SetActive(itemPrefab.Get(), false);
}

void GameOverWindow::OnPreOpen() {
    InitList();
    // The balance may have changed while the window was closed (a purchase in the shop), when
    // the window was not listening.
    if (txtGold) txtGold->SetTarget(CurrencyMgr::Instance().CurrentGold());
    LevelMgr& level = LevelMgr::Instance();
    // With no reward due, the buttons, arrow and multiplier stay as they were left; only the rows
    // and the gold counter above are brought up to date.
    if (!level.isReward) return;
    showArrowAnim = true;
    curAngle = 0;
    dir = 1;
    rewardMul = 1;
    if (txtAddGold) txtAddGold->SetText("+" + std::to_string(level.GetAddGold()));
    SetWeaponSelect(false);
    // The very first reward is free: no advertisement icon, the amount centred on the button.
    const bool first = level.IsFirstReward();
    if (imgADRT) imgADRT->gameObject()->SetActive(!first);
    if (txtADRT) txtADRT->SetAnchoredPosition(first ? engine::Vector2(0, -0.5f) : engine::Vector2(35.5f, -0.5f));
    if (arrowRT) arrowRT->SetLocalEulerAngles(engine::Vector3(0, 0, 0));
    SetReward(true);
}

// Clearing every row matters for the next opening: InitList fills only as many rows as its list
// needs, so after three rows a list of two would otherwise leave the third showing its old weapon.
void GameOverWindow::OnClose() {
    for (auto& item : itemProxyList) item->ClearData();
    BaseWindow::OnClose();
}

namespace {

// InitMsg and ClearMsg both walk this table, so a button added here is bound and unbound together.
constexpr ButtonBinding<GameOverWindow> kButtons[] = {
    {&GameOverWindow::btnAD, &GameOverWindow::OnBtnAdClick},
    {&GameOverWindow::btnStore, &GameOverWindow::OnBtnStore},
    {&GameOverWindow::btnRestart, &GameOverWindow::OnBtnReStartClick},
    {&GameOverWindow::btnContinue, &GameOverWindow::OnBtnContinueClick}};

}  // namespace

void GameOverWindow::InitMsg() {
    // The store button goes through OnBtnStore, which calls the overridable OnBtnStoreClick.
    BindButtons<GameOverWindow>(this, kButtons);
    Send::RegisterMsg(SendType::GoldChange, {this, &GameOverWindow::OnGoldChangeMsg});
    Send::RegisterMsg(SendType::RefreshWeaponView, {this, &GameOverWindow::OnRefreshWeaponView});
}

// Must mirror InitMsg: a message registered there needs its matching removal here.
void GameOverWindow::ClearMsg() {
    UnbindButtons<GameOverWindow>(this, kButtons);
    Send::UnregisterMsg(SendType::GoldChange, {this, &GameOverWindow::OnGoldChangeMsg});
    Send::UnregisterMsg(SendType::RefreshWeaponView, {this, &GameOverWindow::OnRefreshWeaponView});
}

void GameOverWindow::OnGoldChangeMsg(const MsgArgs&) {
    if (txtGold) txtGold->SetTarget(CurrencyMgr::Instance().CurrentGold());
    for (auto& item : itemProxyList) item->Refresh();
}

void GameOverWindow::OnRefreshWeaponView(const MsgArgs&) {
    for (auto& item : itemProxyList) item->Refresh();
}

void GameOverWindow::Update() {
    UpdateArrow();
}

// The two groups exclude each other. Once RewardAD passes false, the advertisement and restart
// buttons are hidden, so the plain reward cannot be tapped for on top of the multiplied one.
void GameOverWindow::SetReward(bool reward) {
    if (arRootRT) arRootRT->gameObject()->SetActive(reward);
    if (btnRestart) btnRestart->gameObject()->SetActive(reward);
    if (btnContinue) btnContinue->gameObject()->SetActive(!reward);
}

void GameOverWindow::SetWeaponSelect(bool isShow) {
    WindowCtrl::SetActive(weaponSelectGO.Get(), isShow);
    if (rewardRootRT) rewardRootRT->SetAnchoredPosition(engine::Vector2(0, isShow ? rewardShowY : rewardHideY));
}

// Rows are matched to the list by index and reused between openings; a new one is made only when
// the list is longer than before. If a copy cannot be made, the remaining weapons are not shown.
void GameOverWindow::InitList() {
    const std::vector<ShopItemInfo*> list = ShopMgr::Instance().GetCanBuyList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (itemProxyList.size() <= i) {
            engine::GameObject* go = TemplateCopy::InstantiateNode(TemplatePath(), "Root/WeaponSelect/weaponRoot/item",
                                                                   transListParent.Get());
            if (!go) return;
            itemProxyList.push_back(std::make_unique<WeaponChooseItemView>(go));
        }
        itemProxyList[i]->SetData(list[i]);
    }
}

void GameOverWindow::UpdateArrow() {
    if (!showArrowAnim) return;
    // The last entry is the swing limit, 36; the three before it are the dial zones.
    const float limit = arrowList[3];
    if (limit >= curAngle * static_cast<float>(dir))
        curAngle += engine::Time::deltaTime() * static_cast<float>(dir) * kSwingSpeed;
    // Multiplying by dir lets one test serve both ends. The angle is not clamped: at 60 updates a
    // second a step is about 0.92 degrees, so 35.8 becomes 36.7, dir turns to -1, and the next
    // step brings it back to 35.8.
    if (limit < curAngle * static_cast<float>(dir)) dir = -dir;
    rewardMul = DialMultiplier(std::fabs(curAngle));
    if (txtADMul) txtADMul->SetText(std::to_string(LevelMgr::Instance().GetAddGold() * rewardMul));
    if (arrowRT) arrowRT->SetLocalEulerAngles(engine::Vector3(0, 0, curAngle));
}

void GameOverWindow::ShowInter() {
    if (auto* ads = Assets::VantorSdk::AdManager::Instance()) ads->ShowInsertAd("0");
}

// Adds no gold itself: it sends the multiplier with AddOverAdReward and shows the product, so a
// reward of 100 at 4 reads "+400". The message text is not used.
void GameOverWindow::RewardAD(const std::string&) {
    SetReward(false);
    Send::SendMsg(SendType::AddOverAdReward, {rewardMul});
    if (txtContinueGold) txtContinueGold->SetText("+" + std::to_string(LevelMgr::Instance().GetAddGold() * rewardMul));
    ParticleMgr::Instance().CreateParticle(ParticleType::Effect_Collect, engine::Vector3(0, 0, 100));
}

void GameOverWindow::OnBtnAdClick() {
    // Stopping the arrow first fixes rewardMul at the tapped value, since the callback may come
    // much later. A tap at -12 degrees keeps 4 until RewardAD reads it.
    showArrowAnim = false;
    Click();
    LevelMgr& level = LevelMgr::Instance();
    if (level.IsFirstReward()) {
        // Cleared before paying, so the next reward has to go through the advertisement.
        level.SetIsFirstReward(false);
        RewardAD("");
        return;
    }
    // The window lives for the run, so the callback may keep it.
    RewardedFlow::Request(ADType::rewarded_video_gameOver, [this](const std::string& msg) { RewardAD(msg); });
}

// The plain reward is sent before Restart, ahead of the RestartGame message.
void GameOverWindow::OnBtnReStartClick() {
    Click();
    Send::SendMsg(SendType::AddOverReward);
    Restart(true);
}

void GameOverWindow::OnBtnContinueClick() {
    // Passes false because the interstitial here depends on LevelMgr's own flag, tested below and
    // cleared once used. That test also runs when Restart has opened VipEnterWindow instead of
    // restarting.
    Restart(false);
    LevelMgr& level = LevelMgr::Instance();
    if (level.ShowInter()) {
        ShowInter();
        level.SetShowInter(false);
    }
}

void GameOverWindow::OnBtnStoreClick() {
    Click();
    WindowMgr::Instance().CloseWindow("GameOverWindow");
    WindowMgr::Instance().OpenWindow("ShopWindow");
}

// When the level number is a multiple of LEVEL_VIP, this opens VipEnterWindow and returns early,
// so neither RestartGame nor the interstitial asked for by showInter follows from here.
void GameOverWindow::Restart(bool showInter) {
    if (LevelMgr::Instance().CurLevel() % LevelMgr::LEVEL_VIP == 0) {
        WindowMgr::Instance().OpenWindow("VipEnterWindow");
        WindowMgr::Instance().CloseWindow("GameOverWindow");
        return;
    }
    GameStateMgr::Instance().SwitchState(GameState::Loading);
    Send::SendMsg(SendType::RestartGame);
    if (showInter) ShowInter();
}

// VipGameOverWindow

void VipGameOverWindow::OnBtnStoreClick() {
    Click();
    WindowMgr::Instance().CloseWindow("VipGameOverWindow");
    WindowMgr::Instance().OpenWindow("ShopWindow");
}

// Has no level check, so a reward level never leads straight to another offer. It closes its own
// window, which the base version does only on its VipEnterWindow branch.
void VipGameOverWindow::Restart(bool showInter) {
    WindowMgr::Instance().CloseWindow("VipGameOverWindow");
    GameStateMgr::Instance().SwitchState(GameState::Loading);
    Send::SendMsg(SendType::RestartGame);
    if (showInter) AdManager::Instance().ShowInterAD();
}
