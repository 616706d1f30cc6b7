/*
 * Gives developers a panel of switches and the ways to reach it. Some of CheatWindow's buttons
 * send a request message and redraw their label when the matching change message arrives; others
 * flip a manager's flag and redraw at once. The labels are read from the managers each time, so
 * the window keeps no copy of those states. CheatRoute opens the panel once after loading, and
 * from then on toggles it by F1 or by a long press on a gold counter.
 */
#include "game/ui/cheat_window.h"

#include <charconv>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/platform/dev_overlay.h"
#include "engine/platform/input.h"
#include "engine/ui/canvas.h"
#include "game/battle/battle_mgr.h"
#include "game/economy/currency_mgr.h"
#include "game/economy/shop_mgr.h"
#include "game/levels/level_mgr.h"
#include "game/platform/ad_manager.h"
#include "game/ui/button_binding.h"
#include "game/ui/util.h"
#include "game/ui/window_mgr.h"
#include "game/weapons/weapon_mgr.h"

namespace {

constexpr ButtonBinding<CheatWindow> kCheatButtons[] = {
    {&CheatWindow::btnClose, &CheatWindow::OnBtnCloseClick},
    {&CheatWindow::btnAddGold, &CheatWindow::OnBtnAddGoldClick},
    {&CheatWindow::btnLog, &CheatWindow::OnBtnLogClick},
    {&CheatWindow::btnADLog, &CheatWindow::OnBtnAdLogClick},
    {&CheatWindow::btnHideUI, &CheatWindow::OnBtnHideUI},
    {&CheatWindow::btnGreenScrren, &CheatWindow::OnBtnGreenScrrenClick},
    {&CheatWindow::btnUnlockWeapn, &CheatWindow::OnBtnWeaponClik},
    {&CheatWindow::btnShowAD, &CheatWindow::OnBtnShowADClick},
    {&CheatWindow::btnAB, &CheatWindow::OnBtnABClick},
    {&CheatWindow::btnAB2, &CheatWindow::OnBtnAB2Click},
};

// The whole text as a decimal integer; anything else (empty, letters, out of range) is 0.
int NumberOrZero(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    // The conversion stops at the first character that does not fit, so the end check turns 12a
    // into 0 rather than 12. A leading minus is accepted, a plus or a space is not.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end ? value : 0;
}

void SetLabel(const engine::Ref<engine::Text>& label, std::string text) {
    // A label that was not found is skipped, so the setters below need no check of their own.
    if (engine::Text* t = label.Get()) t->SetText(std::move(text));
}

const char* OnOff(bool on) {
    return on ? "打开" : "关闭";
}

const char* OnOffLatin(bool on) {
    return on ? "ON" : "OFF";
}

}  // namespace

// The last 0 separates level from stage: 1203 gives level 12 and stage 3, and 1002 gives level 10
// and stage 2. One digit after the separator counts, so 12034 also means 12 and 3. A text without
// a 0, or ending in one such as 120, gives nothing. An empty level part counts as 0, so 05 is
// level 0, stage 5, while -103 is refused because its level is -1.
std::optional<std::pair<int, int>> CheatWindow::ParseLevelJump(const std::string& text) {
    const std::size_t zero = text.rfind('0');
    if (zero == std::string::npos || zero + 1 == text.size()) return std::nullopt;
    const int level = NumberOrZero(text.substr(0, zero));
    const int stage = NumberOrZero(text.substr(zero + 1, 1));
    if (level == -1 || stage == -1) return std::nullopt;
    return std::pair{level, stage};
}

const Send::HandlerTable<CheatWindow>& CheatWindow::Handlers() {
    // Built on the first call and shared by InitMsg and ClearMsg, so both work on the same pairs.
    static const Send::HandlerTable<CheatWindow> handlers = {
        {SendType::HideUIChange, &CheatWindow::OnHdieUIChange},
        {SendType::GreenScreenChange, &CheatWindow::OnGreenScreenChange},
        {SendType::UnlockAllWeaponChange, &CheatWindow::OnUnlockAllWeaponChange},
    };
    return handlers;
}

void CheatWindow::InitCtrl() {
    // The developer panel stays in the words its developers wrote it in.
    for (engine::Text* t : GetComponentsInChildren<engine::Text>(true)) t->localize = false;
    btnClose = Util::GetChildControl<engine::Button>(this, "Root/btnClose");
    btnAddGold = Util::GetChildControl<engine::Button>(this, "Root/btnRoot/btnAddGold");
    btnLog = Util::GetChildControl<engine::Button>(this, "Root/btnRoot/btnLog");
    btnADLog = Util::GetChildControl<engine::Button>(this, "Root/btnRoot/btnADLog");
    btnHideUI = Util::GetChildControl<engine::Button>(this, "Root/btnRoot/btnHideUI");
    btnGreenScrren = Util::GetChildControl<engine::Button>(this, "Root/btnRoot/btnGreenScreen");
    btnUnlockWeapn = Util::GetChildControl<engine::Button>(this, "Root/btnRoot/btnUnlockWeapon");
    btnShowAD = Util::GetChildControl<engine::Button>(this, "Root/btnRoot/btnShowAD");
    btnAB = Util::GetChildControl<engine::Button>(this, "Root/btnRoot/btnAB");
    btnAB2 = Util::GetChildControl<engine::Button>(this, "Root/btnRoot/btnAB2");
    txtHideUI = Util::GetChildControl<engine::Text>(this, "Root/btnRoot/btnHideUI/Text");
    txtGreenScrren = Util::GetChildControl<engine::Text>(this, "Root/btnRoot/btnGreenScreen/Text");
    txtUnlockWeapon = Util::GetChildControl<engine::Text>(this, "Root/btnRoot/btnUnlockWeapon/Text");
    txtShowAD = Util::GetChildControl<engine::Text>(this, "Root/btnRoot/btnShowAD/Text");
    txtAB = Util::GetChildControl<engine::Text>(this, "Root/btnRoot/btnAB/Text");
    txtAB2 = Util::GetChildControl<engine::Text>(this, "Root/btnRoot/btnAB2/Text");
    levelInput = Util::GetChildControl<engine::InputField>(this, "Root/AddLevel/InputField");
}

// The change messages are bound only while the window is open, so the labels are read anew here to
// show what changed in between.
void CheatWindow::OnPreOpen() {
    SetHideUIDes();
    SetGreenDes();
    SetWeaponDes();
    SetShowAD();
    SetAB();
    SetAB2();
}

void CheatWindow::InitMsg() {
    BindButtons<CheatWindow>(this, kCheatButtons);
    if (engine::InputField* input = levelInput.Get())
        input->onEndEdit.AddListener(this, &CheatWindow::OnLevelEditChange);
    Send::RegisterAll(this, Handlers());
}

void CheatWindow::ClearMsg() {
    UnbindButtons<CheatWindow>(this, kCheatButtons);
    if (engine::InputField* input = levelInput.Get())
        input->onEndEdit.RemoveListener(this, &CheatWindow::OnLevelEditChange);
    Send::UnregisterAll(this, Handlers());
}

void CheatWindow::OnBtnCloseClick() {
    CloseWindow();
}

void CheatWindow::OnBtnAddGoldClick() {
    CurrencyMgr& currency = CurrencyMgr::Instance();
    currency.SetCurrentGold(currency.CurrentGold() + kAddGold);
    currency.GoldChange();
}

void CheatWindow::OnBtnLogClick() {
    engine::platform::DevOverlay::Open();
}

void CheatWindow::OnBtnAdLogClick() {}

void CheatWindow::OnBtnHideUI() {
    Send::SendMsg(SendType::HideUIClick);
}

void CheatWindow::OnBtnGreenScrrenClick() {
    Send::SendMsg(SendType::GreenScreenClick);
}

void CheatWindow::OnBtnWeaponClik() {
    Send::SendMsg(SendType::UnLockWeaponClick);
}

void CheatWindow::OnBtnShowADClick() {
    AdManager& ads = AdManager::Instance();
    ads.SetIsCheatAD(!ads.IsCheatAD());
    SetShowAD();
}

void CheatWindow::OnBtnABClick() {
    ShopMgr& shop = ShopMgr::Instance();
    shop.SetIsWeaponPrice(!shop.IsWeaponPrice());
    SetAB();
}

void CheatWindow::OnBtnAB2Click() {
    WeaponMgr& weapons = WeaponMgr::Instance();
    weapons.SetJoyStick(!weapons.JoyStick());
    SetAB2();
}

void CheatWindow::OnLevelEditChange(const std::string& text) {
    const std::optional<std::pair<int, int>> jump = ParseLevelJump(text);
    // Text that does not parse sends nothing; a valid jump sends the two Disable messages ahead of
    // ChangeLevel, whose arguments are the level and then the stage.
    if (!jump) return;
    Send::SendMsg(SendType::DisableNewWeaponState);
    Send::SendMsg(SendType::DisableTryWeaponState);
    Send::SendMsg(SendType::ChangeLevel, {jump->first, jump->second});
}

void CheatWindow::OnHdieUIChange(const MsgArgs&) {
    SetHideUIDes();
}

void CheatWindow::OnGreenScreenChange(const MsgArgs&) {
    SetGreenDes();
}

void CheatWindow::OnUnlockAllWeaponChange(const MsgArgs&) {
    SetWeaponDes();
}

void CheatWindow::SetHideUIDes() {
    SetLabel(txtHideUI, std::string("隐藏UI\n") + OnOff(BattleMgr::Instance().IsHideUI()));
}

void CheatWindow::SetGreenDes() {
    SetLabel(txtGreenScrren, std::string("绿幕\n") + OnOff(LevelMgr::Instance().IsGreenScreen()));
}

void CheatWindow::SetWeaponDes() {
    SetLabel(txtUnlockWeapon, std::string("解锁武器\n") + OnOff(ShopMgr::Instance().IsUnlockAllWeapon()));
}

void CheatWindow::SetShowAD() {
    SetLabel(txtShowAD, std::string("CloseAD ") + OnOffLatin(AdManager::Instance().IsCheatAD()));
}

void CheatWindow::SetAB() {
    SetLabel(txtAB, std::string("ABTest Price\n") + OnOffLatin(ShopMgr::Instance().IsWeaponPrice()));
}

void CheatWindow::SetAB2() {
    SetLabel(txtAB2, std::string("ABTest JoyStick\n") + OnOffLatin(WeaponMgr::Instance().JoyStick()));
}

namespace {

// The gold counters a long press opens the panel from.
struct GoldCounter {
    // The registry's name for the window, as IsOpen and GetWindow take it.
    const char* window;
    // The counter's place below the window's own transform, as Find takes it.
    const char* path;
};
constexpr GoldCounter kGoldCounters[] = {
    {"MainWindow", "Root/StageRoot/bgMoney"},
    {"BattleWindow", "Root/StageRoot/bgMoney"},
    {"ShopWindow", "Root/bgMoney"},
};

}  // namespace

void CheatRoute::Awake() {
    // The object outlives scene changes, and opened_ with it, so a new scene does not open the
    // panel again.
    gameObject()->SetDontDestroyOnLoad();
}

void CheatRoute::TogglePanel() {
    WindowMgr& windows = WindowMgr::Instance();
    // Read before the overlay is closed: with just the overlay up, a later reading would find
    // nothing open, and the toggle would open the panel instead of closing. The overlay goes down
    // in both directions.
    const bool shown = windows.IsOpen("CheatWindow") || engine::platform::DevOverlay::isOpen();
    engine::platform::DevOverlay::Close();
    if (shown) {
        windows.CloseWindow("CheatWindow");
    } else {
        windows.OpenWindow("CheatWindow");
    }
}

bool CheatRoute::OnGoldCounter(const engine::Vector2& pixel) {
    WindowMgr& windows = WindowMgr::Instance();
    // An open window whose counter is missing, hidden or not a rectangle is passed over without
    // ending the search, so a counter in another open window can still match.
    for (const GoldCounter& counter : kGoldCounters) {
        if (!windows.IsOpen(counter.window)) continue;
        const BaseWindow* window = windows.GetWindow(counter.window);
        const engine::Transform* found = window ? window->transform()->Find(counter.path) : nullptr;
        if (!found || !found->gameObject()->activeInHierarchy() || !found->gameObject()->rectTransform()) continue;
        if (engine::ui::ScreenRect(*found->gameObject()->rectTransform()).Contains(pixel)) return true;
    }
    return false;
}

void CheatRoute::FollowHold() {
    using engine::Input;
    // Counting starts only with a press on a counter. A finger that slides onto one later leaves
    // holding_ false, and one that slides off must be lifted and pressed again.
    if (Input::pointerPressedThisFrame()) {
        holding_ = OnGoldCounter(Input::pointerPosition());
        heldSeconds_ = 0;
    }
    if (!Input::pointerHeld() || !OnGoldCounter(Input::pointerPosition())) {
        holding_ = false;
        return;
    }
    if (!holding_) return;
    // Real seconds: the pause window stops the game's clock, not the finger.
    heldSeconds_ += engine::Time::unscaledDeltaTime();
    if (heldSeconds_ < kHoldSeconds) return;
    // Ends this hold, so a finger that stays down does not toggle the panel again until a new
    // press.
    holding_ = false;
    TogglePanel();
}

void CheatRoute::Update() {
    WindowMgr& windows = WindowMgr::Instance();
    // Until the first automatic opening, neither F1 nor a long press is looked at. Once set,
    // opened_ is not cleared here, so a panel closed by hand stays closed.
    if (!opened_) {
        if (!windows.IsOpen("MainWindow")) return;
        // The loading screen stays up while it fades out, after it has closed.
        const BaseWindow* loading = windows.GetWindow("LoadingWindow");
        // BaseWindow::OnClose deactivates the object when the close animation ends, so the active
        // flag tells when the fade is over. A loading window that is not found does not hold up
        // the opening.
        if (loading && loading->gameObject()->activeSelf()) return;
        windows.OpenWindow("CheatWindow");
        opened_ = true;
        return;
    }
    if (engine::Input::GetKeyDown("F1")) TogglePanel();
    FollowHold();
}
