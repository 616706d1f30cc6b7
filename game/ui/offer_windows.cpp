/*
 * Runs three offer windows whose buttons end in messages sent through Send. The two weapon offers
 * keep the ID given to SetData, send it when the offer is taken, and leave through BackToMain. The
 * VIP offer goes to the loading state and a restart instead. It also keeps a pooled doll under an
 * anchor in the 3D scene: CreateDoll fits it once at full size, then LateUpdate rescales only the
 * anchor to match the window until OnClose recycles the doll.
 */
#include "game/ui/offer_windows.h"

#include <functional>

#include "engine/base/format.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "game/core/game_state_mgr.h"
#include "game/core/object_pool.h"
#include "game/core/send.h"
#include "game/core/sound_types.h"
#include "game/core/tool_mgr.h"
#include "game/economy/settings_mgr.h"
#include "game/levels/level_mgr.h"
#include "game/platform/ad_manager.h"
#include "game/platform/hw.h"
#include "game/ui/button_binding.h"
#include "game/ui/rewarded_flow.h"
#include "game/ui/util.h"
#include "game/ui/window_ctrl.h"
#include "game/ui/window_mgr.h"

namespace {

void Click() {
    SettingsMgr::Instance()->PlaySound(SoundType::Click);
}

void SetWeaponPicture(engine::Image* image, int weaponID) {
    // The sprite name is built from the ID, so weapon 7 uses "weapon_7".
    ToolMgr::SetSprite(image, "weapon_" + std::to_string(weaponID), "Weapon", false);
}

/// Leaves an offer window for the main menu and tells the level manager the offer is used up.
void BackToMain(const char* window, SendType used) {
    // The used-up message goes last, after the offer has been told to close and the menu to open.
    WindowMgr::Instance().CloseWindow(window);
    WindowMgr::Instance().OpenWindow("MainWindow");
    Send::SendMsg(used);
}

}  // namespace

// NewWeaponWindow

namespace {
constexpr ButtonBinding<NewWeaponWindow> kNewButtons[] = {{&NewWeaponWindow::btnAD, &NewWeaponWindow::OnBtnADClick},
                                                          {&NewWeaponWindow::btnSkip, &NewWeaponWindow::OnBtnSkipClick},
                                                          {&NewWeaponWindow::btnGet, &NewWeaponWindow::OnBtnGetClick}};
}  // namespace

void NewWeaponWindow::InitCtrl() {
    btnAD = Util::GetChildControl<engine::Button>(this, "Root/bgBlack/ADRoot/btnAD");
    txtTitle = Util::GetChildControl<engine::Text>(this, "Root/bgBlack/txtTitle");
    btnSkip = Util::GetChildControl<engine::Button>(this, "Root/bgBlack/ADRoot/btnSkip");
    btnGet = Util::GetChildControl<engine::Button>(this, "Root/bgBlack/GetRoot/btnGet");
    imgGun = Util::GetChildControl<engine::Image>(this, "Root/bgBlack/imgGun");
    adRoot = WindowCtrl::Object(gameObject(), "Root/bgBlack/ADRoot");
    getRoot = WindowCtrl::Object(gameObject(), "Root/bgBlack/GetRoot");
}

void NewWeaponWindow::OnPreOpen() {
    // The remote value picks the block on every open: 0 shows the advertisement buttons, any other
    // value the free get button.
    ShowBtn(HW::Instance()->GetRemoteData().levelNewWeapon == 0);
}

void NewWeaponWindow::InitMsg() {
    BindButtons<NewWeaponWindow>(this, kNewButtons);
}
void NewWeaponWindow::ClearMsg() {
    UnbindButtons<NewWeaponWindow>(this, kNewButtons);
}

void NewWeaponWindow::SetData(int weaponID) {
    // Rewad sends this ID later, so it must be set before a button is pressed; until then it holds
    // the previous offer's weapon, or 0 at first.
    WeaponID = weaponID;
    SetWeaponPicture(imgGun.Get(), weaponID);
}

void NewWeaponWindow::ShowBtn(bool isAD) {
    WindowCtrl::SetActive(adRoot.Get(), isAD);
    WindowCtrl::SetActive(getRoot.Get(), !isAD);
}

void NewWeaponWindow::OnBtnADClick() {
    Click();
    // The callback holds a plain this, so the window object has to outlive the request. The
    // message it passes on is ignored by Rewad.
    RewardedFlow::Request(ADType::rewarded_video_newWeapon, [this](const std::string& msg) { Rewad(msg); });
}

void NewWeaponWindow::OnBtnSkipClick() {
    // The weapon has been earned: skipping takes it too, only without the advertisement.
    Click();
    Rewad("");
}

void NewWeaponWindow::OnBtnGetClick() {
    // Shares the skip path, which already plays the click, so no sound is played here.
    OnBtnSkipClick();
}

void NewWeaponWindow::Rewad(const std::string&) {
    // The unlock goes out before Close, which announces that the offer state is over.
    Send::SendMsg(SendType::UnlockNewWeapon, {WeaponID});
    Close();
}

void NewWeaponWindow::Close() {
    BackToMain("NewWeaponWindow", SendType::DisableNewWeaponState);
}

// TryWeaponWindow

namespace {
constexpr ButtonBinding<TryWeaponWindow> kTryButtons[] = {
    {&TryWeaponWindow::btnAD, &TryWeaponWindow::OnBtnADClick},
    {&TryWeaponWindow::btnSkip, &TryWeaponWindow::OnBtnSkipClick}};
}  // namespace

void TryWeaponWindow::InitCtrl() {
    btnAD = Util::GetChildControl<engine::Button>(this, "Root/bgBlack/btnAD");
    txtTitle = Util::GetChildControl<engine::Text>(this, "Root/bgBlack/txtTitle");
    btnSkip = Util::GetChildControl<engine::Button>(this, "Root/bgBlack/btnSkip");
    imgGun = Util::GetChildControl<engine::Image>(this, "Root/bgBlack/imgGun");
}

void TryWeaponWindow::OnPreOpen() {
    if (txtTitle) txtTitle->SetText(engine::Format("这一阶段免费使用 {0}", LevelMgr::Instance().CurLevel()));
}

void TryWeaponWindow::InitMsg() {
    BindButtons<TryWeaponWindow>(this, kTryButtons);
}
void TryWeaponWindow::ClearMsg() {
    UnbindButtons<TryWeaponWindow>(this, kTryButtons);
}

void TryWeaponWindow::SetData(int weaponID) {
    WeaponID = weaponID;
    SetWeaponPicture(imgGun.Get(), weaponID);
}

void TryWeaponWindow::OnBtnADClick() {
    Click();
    RewardedFlow::Request(ADType::rewarded_video_tryWeapon, [this](const std::string& msg) { Rewad(msg); });
}

void TryWeaponWindow::OnBtnSkipClick() {
    Click();
    // Unlike the new-weapon offer, skipping grants nothing: TryUseWeapon is sent only from Rewad.
    Close();
}

void TryWeaponWindow::Rewad(const std::string&) {
    Send::SendMsg(SendType::TryUseWeapon, {WeaponID});
    Close();
}

void TryWeaponWindow::Close() {
    BackToMain("TryWeaponWindow", SendType::DisableTryWeaponState);
}

// VipEnterWindow

namespace {
constexpr ButtonBinding<VipEnterWindow> kVipButtons[] = {{&VipEnterWindow::btnAD, &VipEnterWindow::OnBtnADClick},
                                                         {&VipEnterWindow::btnSkip, &VipEnterWindow::OnBtnSkipClick}};
}  // namespace

void VipEnterWindow::InitCtrl() {
    btnAD = Util::GetChildControl<engine::Button>(this, "Root/bgBlack/btnAD");
    btnSkip = Util::GetChildControl<engine::Button>(this, "Root/bgBlack/btnSkip");
    txtGold = Util::GetChildControl<AnimText>(this, "Root/bgBlack/txtReward");
    if (txtGold) txtGold->SetHeadStr("+");
    charPoint = WindowCtrl::Rect(gameObject(), "Root/bgBlack/txtReward/charPoint");
}

void VipEnterWindow::OnPreOpen() {
    CreateDoll();
}

void VipEnterWindow::OnOpen() {
    if (!txtGold) return;
    // Cleared before the target is set, so a skip left from an earlier opening does not carry over
    // to this one.
    txtGold->skipAnim = false;
    txtGold->SetTarget(LevelMgr::VIP_ADD_GOLD);
}

void VipEnterWindow::OnClose() {
    // The doll goes back to the pool and its reference is dropped, which also stops FollowWindow.
    // The anchor is only switched off, and the next opening uses it again.
    if (engine::GameObject* go = itemGO.Get()) ObjectPool::Instance().Recycle(go, true);
    itemGO = nullptr;
    WindowCtrl::SetActive(previewAnchor.Get(), false);
    BaseWindow::OnClose();
}

void VipEnterWindow::InitMsg() {
    BindButtons<VipEnterWindow>(this, kVipButtons);
}
void VipEnterWindow::ClearMsg() {
    UnbindButtons<VipEnterWindow>(this, kVipButtons);
}

void VipEnterWindow::OnApplicationQuit() {
    // An offer left open counts as skipped.
    if (hasOpen) Send::SendMsg(SendType::SkipVipLevel);
}

void VipEnterWindow::CreateDoll() {
    const int id = LevelMgr::Instance().CurLevelCode();
    // Sent before the pool is asked for the doll of the same level code.
    Send::SendMsg(SendType::TryLoadRoleData, {id});
    PlacePreview();
    // Fitted at the window's full size; the open animation then grows it from nothing.
    if (previewAnchor) previewAnchor->transform()->SetLocalScale(engine::Vector3(1));
    engine::Transform* parent = previewAnchor ? previewAnchor->transform() : nullptr;
    engine::GameObject* go = ObjectPool::Instance().Get("UIRole", "UIDoll" + std::to_string(id), parent, false);
    // A level without its own doll borrows the fallback one. If that is missing too, itemGO stays
    // null and the offer runs without a preview.
    if (!go) go = ObjectPool::Instance().Get("UIRole", "UIDoll" + std::to_string(kFallbackDoll), parent, false);
    if (!go) return;
    itemGO = go;
    go->SetActive(true);
    FitPreview(*go);
    // Until the first step after the open animation has begun, the window's size is not known.
    WindowCtrl::SetActive(previewAnchor.Get(), false);
}

void VipEnterWindow::LateUpdate() {
    FollowWindow();
}

void VipEnterWindow::FollowWindow() {
    if (!previewAnchor || !itemGO) return;
    // Only the anchor takes the window's scale, so the doll's fitted scale and offset stay
    // untouched. At a window scale of 0.5 the doll is drawn at half its fitted size, still centred
    // on the spot; at 0.01 it is hidden.
    const float scale = transform()->localScale().x;
    const bool shown = scale >= kPreviewMinScale;
    previewAnchor->SetActive(shown);
    // PlacePreview switches the anchor on itself, so a hidden preview has to return before
    // reaching it.
    if (!shown) return;
    PlacePreview();
    previewAnchor->transform()->SetLocalScale(engine::Vector3(scale));
}

void VipEnterWindow::PlacePreview() {
    // Created on first use and kept, so later calls only move it.
    if (!previewAnchor) previewAnchor = engine::GameObject::Create("VipDollPreview");
    previewAnchor->SetActive(true);
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    // The middle of the screen serves when the layout has no charPoint: 360, 640 on a 720 by 1280
    // view.
    engine::Vector2 at(camera->pixelWidth() * 0.5f, camera->pixelHeight() * 0.5f);
    if (charPoint) at = engine::ui::ScreenCenter(*charPoint.Get());
    engine::Transform* anchor = previewAnchor->transform();
    anchor->SetPosition(camera->ScreenToWorldPoint(engine::Vector3(at, kPreviewDistance)));
    // With the camera's rotation, the anchor's y axis runs up the screen. FitPreview relies on
    // this to read the doll's y extent as its height on screen, and the preview turn becomes
    // relative to the camera.
    anchor->SetRotation(camera->transform()->rotation());
}

void VipEnterWindow::FitPreview(engine::GameObject& doll) {
    // The UI template is sized for canvas units; in the scene it is scaled to fill the doll spot,
    // turned to face the camera and drawn on the default layer.
    engine::Transform* t = doll.transform();
    // A pooled doll may still carry the scale and offset of an earlier fit, so both are reset
    // before measuring. The turn is applied first too, so that the bounds include it.
    t->SetLocalPosition(engine::Vector3(0));
    t->SetLocalEulerAngles(engine::Vector3(0, kPreviewTurn, 0));
    t->SetLocalScale(engine::Vector3(1));
    // The bounds start inside out, so the first node visited sets both ends.
    engine::Vector3 lo(1e9f), hi(-1e9f);
    // Walks the whole hierarchy, putting each node on the default layer and widening the bounds by
    // its position in anchor space. Only node positions count, not the meshes around them, so the
    // drawn doll can reach beyond the bounds.
    std::function<void(engine::Transform*)> visit = [&](engine::Transform* node) {
        node->gameObject()->SetLayer(0);
        const engine::Vector3 p = previewAnchor->transform()->InverseTransformPoint(node->position());
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
        for (int i = 0; i < node->childCount(); ++i) visit(node->GetChild(i));
    };
    visit(t);
    const engine::Camera* camera = engine::Camera::main();
    // Nodes all at one height would mean dividing by zero below. On this return the doll keeps
    // scale 1 at the anchor, with its layers already set.
    if (!camera || !charPoint || hi.y <= lo.y) return;
    // The spot's height in metres at the preview's distance.
    const engine::Rect spot = engine::ui::ScreenRect(*charPoint.Get());
    const engine::Vector2 c = engine::ui::ScreenCenter(*charPoint.Get());
    // Both points share x and distance, so the length between them is the height alone.
    const float spotHeight =
        glm::length(camera->ScreenToWorldPoint(engine::Vector3(c.x, spot.y + spot.height, kPreviewDistance)) -
                    camera->ScreenToWorldPoint(engine::Vector3(c.x, spot.y, kPreviewDistance)));
    // For a spot 1 m high and nodes spanning y from 0 to 1.8, the scale is 1 * 0.9 / 1.8 = 0.5.
    const float scale = spotHeight * kPreviewFill / (hi.y - lo.y);
    t->SetLocalScale(engine::Vector3(scale));
    // The bounds were measured at scale 1, so their middle is scaled before it is moved onto the
    // anchor. In the same example, the middle at 0.9 gives an offset of -0.45, and the doll spans
    // -0.45 to 0.45.
    t->SetLocalPosition(-0.5f * (lo + hi) * scale);
}

void VipEnterWindow::OnBtnADClick() {
    Click();
    RewardedFlow::Request(ADType::rewarded_video_enterVip, [this](const std::string& msg) { Rewad(msg); });
}

void VipEnterWindow::OnBtnSkipClick() {
    Click();
    // The choice is sent before RestartGame, as in Rewad, so it is already known when the restart
    // is handled. The interstitial is requested last, and only on this path.
    Send::SendMsg(SendType::SkipVipLevel);
    GameStateMgr::Instance().SwitchState(GameState::Loading);
    Send::SendMsg(SendType::RestartGame);
    AdManager::Instance().ShowInterAD();
}

void VipEnterWindow::Rewad(const std::string&) {
    // Taking the offer differs from skipping in the message sent first and in showing no
    // interstitial afterwards.
    Send::SendMsg(SendType::EnterVipLevel);
    GameStateMgr::Instance().SwitchState(GameState::Loading);
    Send::SendMsg(SendType::RestartGame);
}
