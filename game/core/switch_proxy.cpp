/*
 * Keeps no on/off state of its own: Refresh asks the subclass through IsOn and redraws icon, track
 * and knob from the answer. A tap runs from the button through OnButtonClick and Click to the
 * subclass, which stores the flipped setting before it calls Refresh, as Refresh would otherwise
 * draw the old side. Awake must have found the controls first.
 */
#include "game/core/switch_proxy.h"

#include "engine/anim/ease.h"
#include "engine/scene/game_object.h"
#include "game/core/sound_types.h"
#include "game/core/tool_mgr.h"
#include "game/economy/settings_mgr.h"
#include "game/ui/util.h"

void SwitchProxy::Awake() {
    button_ = GetComponent<engine::Button>();
    icon_ = Util::GetChildControl<engine::Image>(this, "imgIcon");
    imgChoose = Util::GetChildControl<engine::Image>(this, "imgChoose");
    imgPoint = Util::GetChildControl<engine::Image>(this, "imgChoose/Finger");
}

void SwitchProxy::OnEnable() {
    Refresh(true);
    if (button_) button_->onClick.AddListener(this, &SwitchProxy::OnButtonClick);
}

void SwitchProxy::OnDisable() {
    // Pairs with OnEnable, so hiding and showing the switch does not leave two listeners and a
    // double flip per tap.
    if (button_) button_->onClick.RemoveListener(this, &SwitchProxy::OnButtonClick);
}

void SwitchProxy::Refresh(bool isSkipAnim) {
    const bool on = IsOn();
    ToolMgr::SetSprite(icon_.Get(), on ? OnName : OffName, "UI", false);
    if (imgChoose) imgChoose->SetColor(ToolMgr::HexToColor(on ? colorOn : colorOff));
    // A slide still running would keep pulling the knob toward the former side.
    pointTW.Kill();
    engine::RectTransform* knob = imgPoint ? imgPoint->rectTransform() : nullptr;
    if (!knob) return;
    const engine::Vector2 to{on ? -MOVE_POINT_X : MOVE_POINT_X, knob->anchoredPosition.y};
    if (isSkipAnim) {
        knob->SetAnchoredPosition(to);
    } else {
        pointTW = engine::Tween::AnchorPos(knob, to, ANIM_TIME).SetEase(engine::Ease::InQuart);
    }
}

bool SoundProxy::IsOn() const {
    return SettingsMgr::Instance()->OpenMusic();
}

void SoundProxy::OnBtnSoundClick() {
    SettingsMgr& settings = *SettingsMgr::Instance();
    settings.SetOpenMusic(!settings.OpenMusic());
    Refresh(false);
    // Comes after the setting is stored, because PlaySound itself checks OpenMusic.
    settings.PlaySound(SoundType::Click);
}

bool VibrateProxy::IsOn() const {
    return SettingsMgr::Instance()->OpenVirate();
}

void VibrateProxy::OnBtnVibrateClick() {
    SettingsMgr& settings = *SettingsMgr::Instance();
    const bool on = !settings.OpenVirate();
    settings.SetOpenVirate(on);
    ToolMgr::SetSprite(imgVibrate.Get(), on ? OnName : OffName, "UI", false);
    Refresh(false);
}
