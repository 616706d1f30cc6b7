/*
 * Shows the shop's entries as a scrolling list and keeps the rows in step with gold, level and
 * weapon changes. InitList pairs each ShopItemInfo of ShopMgr with a ShopItemView; it runs in
 * InitCtrl and again on each OnPreOpen, reusing the rows already made. SetData settles what
 * follows from the kind of entry and then calls Refresh for what follows from its state, while the
 * message handlers call Refresh alone. The views hold bare pointers into itemInfoList, so its
 * entries must not move or go away while a view uses them.
 */
#include "game/ui/shop_window.h"

#include "game/battle/battle_mgr.h"
#include "game/core/sound_types.h"
#include "game/core/tool_mgr.h"
#include "game/economy/currency_mgr.h"
#include "game/economy/settings_mgr.h"
#include "game/economy/shop_mgr.h"
#include "game/levels/level_mgr.h"
#include "game/ui/template_copy.h"
#include "game/ui/util.h"
#include "game/ui/window_ctrl.h"
#include "game/ui/window_mgr.h"

namespace {
constexpr const char* kItemPath = "Root/BGRoot/BG/SR/content/item";
}  // namespace

// ShopItemView

ShopItemView::ShopItemView(engine::GameObject* go) : itemGo(go) {
    btnClick = go ? go->GetComponent<engine::Button>() : nullptr;
    txtCost = Util::GetChildControl<engine::Text>(go, "imgDark/imgMoney/txtCost");
    txtLevel = Util::GetChildControl<engine::Text>(go, "imgDark/txtLevel");
    txtUnlockLevel = Util::GetChildControl<engine::Text>(go, "imgDark/txtUnlockLevel");
    imgChoose = WindowCtrl::Object(go, "imgChoose");
    imgGun = Util::GetChildControl<engine::Image>(go, "imgGun");
    imgMoney = WindowCtrl::Object(go, "imgDark/imgMoney");
    imgTry = WindowCtrl::Object(go, "imgTry");
    imgAD = WindowCtrl::Object(go, "imgAD");
    imgADBG = WindowCtrl::Object(go, "imgADBG");
    drakGO = WindowCtrl::Object(go, "imgDark");
    // The listener is tied to this view's address. ShopWindow holds its views through unique_ptr,
    // so they stay put when the list grows.
    if (btnClick) btnClick->onClick.AddListener(this, &ShopItemView::OnClick);
}

// The item is dereferenced at once and must not be null; ClearData is the way to empty a row.
void ShopItemView::SetData(ShopItemInfo* item) {
    itemInfo = item;
    const RefShop& ref = item->refShop;
    const bool gold = ref.VIP;
    // VIP outranks AD: an entry with both flags counts as a gold entry, and one with neither is
    // locked by level.
    const bool ad = ref.AD && !ref.VIP;
    if (txtCost) {
        if (gold) txtCost->SetText(std::to_string(item->GetCost()));
        txtCost->gameObject()->SetActive(gold);
    }
    if (txtLevel) {
        if (!gold && !ad) txtLevel->SetText("锁定");
        txtLevel->gameObject()->SetActive(!gold && !ad);
    }
    if (txtUnlockLevel) {
        // Under "锁定", the level on which the entry unlocks by itself.
        const bool byLevel = !gold && !ad && ref.Stage > 0;
        // A Stage of 5 gives "关卡 5"; a Stage of 0 leaves this line hidden and only the lock
        // caption showing.
        if (byLevel) txtUnlockLevel->SetText("关卡 " + std::to_string(ref.Stage));
        txtUnlockLevel->gameObject()->SetActive(byLevel);
    }
    // Refresh touches the advertisement marks only for advertisement entries, so for the others
    // they have to be switched off here.
    if (!ad) {
        WindowCtrl::SetActive(imgAD.Get(), false);
        WindowCtrl::SetActive(imgADBG.Get(), false);
    }
    ToolMgr::SetSprite(imgGun.Get(), "weapon_" + std::to_string(item->WeaponID()), "Weapon", false);
    Refresh();
    // Shown last, so the row appears with its texts and marks already set.
    WindowCtrl::SetActive(itemGo.Get(), true);
}

void ShopItemView::Refresh() {
    if (!itemInfo) return;
    const RefShop& ref = itemInfo->refShop;
    const ShopItemState state = itemInfo->ItemState();
    const bool locked = state == ShopItemState::Lock;
    const bool onTry = itemInfo->IsTry();
    const bool canUnlock = itemInfo->CanUnLock();
    if (ref.AD && !ref.VIP) {
        WindowCtrl::SetActive(imgAD.Get(), locked);
        WindowCtrl::SetActive(imgADBG.Get(), locked);
    }
    WindowCtrl::SetActive(imgTry.Get(), onTry);
    // An entry in use takes no tap unless it is also on trial or can be unlocked.
    if (btnClick) btnClick->SetInteractable(canUnlock || onTry || state == ShopItemState::CanUse);
    WindowCtrl::SetActive(imgChoose.Get(), state == ShopItemState::InUse);
    // The price text is a child of this object, so it disappears along with it, although its own
    // active flag is set only in SetData. A locked gold entry on trial shows the trial mark with
    // neither price nor dark cover.
    WindowCtrl::SetActive(imgMoney.Get(), locked && ref.VIP && !onTry);
    WindowCtrl::SetActive(drakGO.Get(), locked && !onTry);
    if (txtCost) txtCost->SetColor(ToolMgr::HexToColor(canUnlock ? colorUnlock : colorLock));
}

void ShopItemView::ClearData() {
    itemInfo = nullptr;
    WindowCtrl::SetActive(itemGo.Get(), false);
}

// Nothing is redrawn here; the rows change when one of the messages ShopWindow registers for
// arrives.
void ShopItemView::OnClick() {
    if (itemInfo) itemInfo->TryUnLockItem();
}

// ShopWindow

void ShopWindow::InitCtrl() {
    itemPrefab = WindowCtrl::Object(gameObject(), kItemPath);
    if (engine::GameObject* parent = WindowCtrl::Object(gameObject(), "Root/BGRoot/BG/SR/content"))
        transListParent = parent->transform();
    sr = Util::GetChildControl<engine::ScrollRect>(this, "Root/BGRoot/BG/SR");
    btnClose = Util::GetChildControl<engine::Button>(this, "Root/BGRoot/btnClose");
    txtGold = Util::GetChildControl<AnimText>(this, "Root/bgMoney/txtGold");
    // This row is only a pattern. The copies are built from the template resource and set active
    // there, so hiding it doesn't hide them.
    WindowCtrl::SetActive(itemPrefab.Get(), false);
    InitList();
}

void ShopWindow::InitList() {
    std::vector<ShopItemInfo*> items;
    for (ShopItemInfo& item : ShopMgr::Instance().itemInfoList) items.push_back(&item);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Rows are added only where they are missing: with 18 rows and 20 entries, two are made
        // and all 20 get their data.
        if (itemProxyList.size() <= i) {
            engine::GameObject* go =
                TemplateCopy::InstantiateNode("ui/Win_ShopWindow", kItemPath, transListParent.Get());
            // Every further copy would need the same template node, so the loop stops here,
            // leaving the rows before this one filled.
            if (!go) return;
            itemProxyList.push_back(std::make_unique<ShopItemView>(go));
        }
        itemProxyList[i]->SetData(items[i]);
    }
}

void ShopWindow::RefreshList() {
    for (auto& item : itemProxyList) item->Refresh();
}

void ShopWindow::ScrollTop() {
    if (sr) sr->ScrollToTop();
}

void ShopWindow::OnPreOpen() {
    if (txtGold) txtGold->SetTarget(CurrencyMgr::Instance().CurrentGold());
    InitList();
    ScrollTop();
}

void ShopWindow::OnOpen() {
    ScrollTop();
    engine::Routines::Start(*this, CoScrollTop(), "CoScrollTop");
}

engine::Routine ShopWindow::CoScrollTop() {
    // Once more after the layout has settled.
    co_await engine::WaitForSeconds{kScrollAgainSeconds};
    ScrollTop();
}

void ShopWindow::InitMsg() {
    Send::RegisterMsg(SendType::RefreshWeaponView, {this, &ShopWindow::OnRefreshWeaponView});
    Send::RegisterMsg(SendType::GoldChange, {this, &ShopWindow::OnGoldChange});
    Send::RegisterMsg(SendType::LevelChange, {this, &ShopWindow::OnLevelChange});
    if (btnClose) btnClose->onClick.AddListener(this, &ShopWindow::OnCloseClick);
}

void ShopWindow::ClearMsg() {
    // Object and method must match the registration in InitMsg for the right handler to be
    // removed.
    Send::UnregisterMsg(SendType::RefreshWeaponView, {this, &ShopWindow::OnRefreshWeaponView});
    Send::UnregisterMsg(SendType::GoldChange, {this, &ShopWindow::OnGoldChange});
    Send::UnregisterMsg(SendType::LevelChange, {this, &ShopWindow::OnLevelChange});
    if (btnClose) btnClose->onClick.RemoveListener(this, &ShopWindow::OnCloseClick);
}

void ShopWindow::OnRefreshWeaponView(const MsgArgs&) {
    RefreshList();
}

void ShopWindow::OnLevelChange(const MsgArgs&) {
    RefreshList();
}

void ShopWindow::OnGoldChange(const MsgArgs&) {
    if (txtGold) txtGold->SetTarget(CurrencyMgr::Instance().CurrentGold());
    // Refresh asks CanUnLock again, which sets the price colour and helps decide whether the row
    // takes a tap.
    RefreshList();
}

void ShopWindow::OnCloseClick() {
    SettingsMgr::Instance()->PlaySound(SoundType::Click);
    WindowMgr::Instance().CloseWindow("ShopWindow");
    // After a finished battle the result window for that kind of level comes up again; a running
    // battle needs no window opened, and any other state leads to the main menu.
    switch (BattleMgr::Instance().State()) {
        case BattleState::GameOver:
            WindowMgr::Instance().OpenWindow(LevelMgr::Instance().IsVip() ? "VipGameOverWindow" : "GameOverWindow");
            break;
        case BattleState::Game:
            break;  // the battle goes on under the battle window
        default:
            WindowMgr::Instance().OpenWindow("MainWindow");
            break;
    }
}
