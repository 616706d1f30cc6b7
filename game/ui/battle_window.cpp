/*
 * Shows the state of a battle and passes touches on without acting on them: pointer events leave
 * as messages, and messages coming back move the aim marker and the progress bar. InitCtrl looks
 * up the controls once; the tables below then drive InitMsg and ClearMsg, so what an open binds
 * the next close unbinds. The bar and the percentage both come from Progress, at opening and on
 * every LevelFillChange. HudBottom serves BattleFraming, which may ask for it while the window is
 * still hidden.
 */
#include "game/ui/battle_window.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "game/battle/doll_info.h"
#include "game/battle/doll_mgr.h"
#include "game/economy/settings_mgr.h"
#include "game/ui/anim_text.h"
#include "game/ui/button_binding.h"
#include "game/ui/util.h"
#include "game/ui/window_mgr.h"

namespace {

constexpr ButtonBinding<BattleWindow> kButtons[] = {{&BattleWindow::btnStore, &BattleWindow::OnBtnStoreClick},
                                                    {&BattleWindow::btnRetry, &BattleWindow::OnBtnRestryClick},
                                                    {&BattleWindow::btnSetting, &BattleWindow::OnBtnSettingClick}};

// Bound in InitMsg and unbound in ClearMsg, the same pairs each time.
constexpr std::pair<SendType, void (BattleWindow::*)(const MsgArgs&)> kMessages[] = {
    {SendType::SyncFocus, &BattleWindow::OnSyncFocus},
    {SendType::HideFocus, &BattleWindow::OnHideFocus},
    {SendType::LevelFillChange, &BattleWindow::OnLevelFillChange}};
constexpr std::pair<engine::EventTriggerType, void (BattleWindow::*)(engine::PointerEventData&)> kTouches[] = {
    {engine::EventTriggerType::Drag, &BattleWindow::OnDrag},
    {engine::EventTriggerType::PointerUp, &BattleWindow::OnPointUp},
    {engine::EventTriggerType::PointerDown, &BattleWindow::OnPointDown}};

// Whole percent, rounded down: 0.999 shows 99.
std::int64_t Percent(float fill) {
    // 100 shows only once the fill has reached 1. The fill must be finite, since converting NaN to
    // an integer is undefined; Progress sees to that.
    return static_cast<std::int64_t>(std::floor(fill * 100.0f));
}

}  // namespace

float BattleWindow::Progress() {
    const DollInfo* doll = DollMgr::Instance().curDollInfo;
    const float fill = doll ? doll->GetPassFill() : 0.0f;
    // A doll without balls has no share to show.
    return std::isfinite(fill) ? fill : 0.0f;
}

// Takes the smallest lower edge among Root's direct children. On a screen 1280 high with a header
// ending at 1150 and a bar at 1040, the result is 1040, which BattleFraming turns into the
// fraction 1040 / 1280 = 0.8125.
float BattleWindow::HudBottom() const {
    float bottom = static_cast<float>(engine::Screen::height());
    const engine::Transform* root = transform()->Find("Root");
    if (!root) return bottom;
    for (const engine::Transform* child : root->children()) {
        // The object's own flag is tested, not its state in the hierarchy, so the layout can be
        // measured while the window itself is inactive.
        const engine::GameObject* go = child->gameObject();
        // The touch area, the aim marker and the first-use hint lie over the doll; they are not HUD.
        if (!go->activeSelf() || !child->isRect() || go->name() == "imgCtrl" || go->name() == "imgTarget" ||
            go->name() == "hint")
            continue;
        bottom = std::min(bottom, engine::ui::ScreenRect(*static_cast<const engine::RectTransform*>(child)).y);
    }
    return bottom;
}

void BattleWindow::InitCtrl() {
    imgCtrl = Util::GetChildControl<engine::EventTrigger>(this, "Root/imgCtrl");
    if (engine::Transform* t = transform()->Find("Root/imgTarget"); t && t->isRect())
        focuesRT = static_cast<engine::RectTransform*>(t);
    engine::Transform* stageRoot = transform()->Find("Root/StageRoot");
    // Made even when StageRoot is missing, because OnOpen and OnClose use it without a check.
    levelItemView = std::make_unique<LevelItemView>(stageRoot ? stageRoot->gameObject() : nullptr);
    btnRetry = Util::GetChildControl<engine::Button>(this, "Root/btnRetry");
    btnSetting = Util::GetChildControl<engine::Button>(this, "Root/btnSetting");
    imgFill = Util::GetChildControl<engine::Image>(this, "Root/fillBg/imgFill");
    txtFill = Util::GetChildControl<AnimText>(this, "Root/fillBg/txtFill");
    btnStore = Util::GetChildControl<engine::Button>(this, "Root/btnStore");
    if (txtFill) txtFill->SetEndStr("%");
}

// Sets the bar directly, without the tween of OnLevelFillChange, so the window appears with the
// current value; the marker stays hidden until a SyncFocus arrives.
void BattleWindow::OnPreOpen() {
    const float progress = Progress();
    if (imgFill) imgFill->SetFillAmount(progress);
    if (txtFill) txtFill->SetTarget(Percent(progress));
    ShowFocus(false);
}

void BattleWindow::OnOpen() {
    levelItemView->SetData();
    Send::SendMsg(SendType::RefreshForce);
}

// The marker's move is stopped and the marker hidden before the base call deactivates the window,
// so the next open starts with neither.
void BattleWindow::OnClose() {
    levelItemView->ClearData();
    moveTW.Kill();
    ShowFocus(false);
    BaseWindow::OnClose();
}

void BattleWindow::InitMsg() {
    for (const auto& [type, handler] : kMessages) Send::RegisterMsg(type, {this, handler});
    BindButtons<BattleWindow>(this, kButtons);
    for (const auto& [kind, handler] : kTouches) Util::AddListener(imgCtrl.Get(), kind, this, handler);
}

void BattleWindow::ClearMsg() {
    for (const auto& [type, handler] : kMessages) Send::UnregisterMsg(type, {this, handler});
    UnbindButtons<BattleWindow>(this, kButtons);
    for (const auto& [kind, handler] : kTouches) Util::RemoveListener(imgCtrl.Get(), kind, this, handler);
}

void BattleWindow::OnBtnRestryClick() {
    SettingsMgr::Instance()->PlaySound(SoundType::Click);
    WindowMgr::Instance().OpenWindow("PauseWindow");
}

void BattleWindow::OnBtnSettingClick() {
    SettingsMgr::Instance()->PlaySound(SoundType::Click);
    WindowMgr::Instance().OpenWindow("SettingWindow");
}

void BattleWindow::OnBtnStoreClick() {
    WindowMgr::Instance().OpenWindow("ShopWindow");
}

void BattleWindow::OnPointDown(engine::PointerEventData& data) {
    Send::SendMsg(SendType::CtrlDown, {data});
}
void BattleWindow::OnPointUp(engine::PointerEventData& data) {
    Send::SendMsg(SendType::CtrlUp, {data});
}
void BattleWindow::OnDrag(engine::PointerEventData& data) {
    Send::SendMsg(SendType::CtrlDrag, {data});
}

void BattleWindow::OnLevelFillChange(const MsgArgs&) {
    const float value = Progress();
    // The message's arguments are ignored and the fill is read afresh. Stopping the old tween lets
    // the new one start from the amount now shown: with the bar at 0.3 on its way to 0.4, a new
    // fill of 0.5 runs from 0.3 to 0.5 in kFillTime, while the text gets its target of 50 at once.
    fillTW.Kill();
    if (engine::Image* fill = imgFill.Get()) {
        fillTW = engine::Tween::To<float>(
                     fill, [fill] { return fill->fillAmount(); }, [fill](float v) { fill->SetFillAmount(v); }, value,
                     kFillTime)
                     .OnComplete([this] { fillTW = {}; });
    }
    if (txtFill) txtFill->SetTarget(Percent(value));
}

void BattleWindow::OnSyncFocus(const MsgArgs& args) {
    const engine::Vector3 world = MsgArgOf<SendType::SyncFocus, 0>(args);
    const bool smooth = MsgArgOf<SendType::SyncFocus, 1>(args);
    engine::RectTransform* marker = focuesRT.Get();
    const engine::Camera* camera = engine::Camera::main();
    if (!marker || !camera) return;
    const engine::Vector3 screen = camera->WorldToScreenPoint(world);
    ShowFocus(true);
    // An unfinished move would otherwise keep pulling the marker towards the older point.
    moveTW.Kill();
    // Screen pixels to the layer's canvas units; the marker is anchored at its lower-left corner.
    const engine::Transform* layer = transform()->parent();
    const engine::Rect area = layer && layer->isRect() ? static_cast<const engine::RectTransform*>(layer)->rect()
                                                       : engine::Rect{0, 0, 720, 1280};
    // On a screen of 1080 by 1920 pixels with a layer of 720 by 1280 units, pixel (540, 960)
    // becomes 540 · 720 / 1080 = 360 and 960 · 1280 / 1920 = 640.
    const engine::Vector2 at{screen.x * area.width / static_cast<float>(engine::Screen::width()),
                             screen.y * area.height / static_cast<float>(engine::Screen::height())};
    if (smooth) {
        moveTW = engine::Tween::AnchorPos(marker, at, kMoveTime);
    } else {
        marker->SetAnchoredPosition(at);
    }
}

void BattleWindow::OnHideFocus(const MsgArgs&) {
    ShowFocus(false);
}

void BattleWindow::ShowFocus(bool show) {
    // Nothing happens when the marker already has the wanted state, so repeated SyncFocus messages
    // do not activate it again.
    if (engine::RectTransform* marker = focuesRT.Get(); marker && marker->gameObject()->activeSelf() != show)
        marker->gameObject()->SetActive(show);
}
