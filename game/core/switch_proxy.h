// The settings window's two switches: SoundProxy for sound, VibrateProxy for vibration. Each sits
// on its toggle button, shows the stored switch (icon, track colour, knob side) whenever it
// becomes visible, and flips and stores it on a tap, sliding the knob over 0.25 s.
#pragma once

#include <string>

#include "engine/anim/tween.h"
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

/// What both switches share: the controls, the looks of on and off, and the knob's slide.
class SwitchProxy : public engine::Behaviour {
public:
    static constexpr float MOVE_POINT_X = -22.4f;  ///< the knob's anchored x when off; the negation when on
    static constexpr float ANIM_TIME = 0.25f;      ///< seconds of the knob's slide

    void Awake() override;
    /// Shows the stored switch at once and listens to the button.
    void OnEnable() override;
    void OnDisable() override;
    bool wantsUpdate() const override { return false; }

    /// Icon, track colour and knob for the stored switch; the knob jumps when isSkipAnim.
    void Refresh(bool isSkipAnim);

    engine::Ref<engine::Image> imgChoose;  ///< child "imgChoose": the track
    engine::Ref<engine::Image> imgPoint;   ///< child "imgChoose/Finger": the knob
    std::string OnName;
    std::string OffName;
    std::string colorOn = "3CCF3CFF";
    std::string colorOff = "818687FF";
    engine::Tween pointTW;

protected:
    SwitchProxy(std::string onName, std::string offName) : OnName(std::move(onName)), OffName(std::move(offName)) {}
    virtual bool IsOn() const = 0;
    /// The button's click handler.
    virtual void Click() = 0;

    engine::Ref<engine::Button> button_;  ///< the button the switch sits on
    engine::Ref<engine::Image> icon_;     ///< child "imgIcon"

private:
    void OnButtonClick() { Click(); }
};

class SoundProxy : public SwitchProxy {
public:
    SoundProxy() : SwitchProxy("soundOn", "soundOff") {}
    /// Flips "OpenMusic"; the click is heard only when sound has just been turned on.
    void OnBtnSoundClick();

    engine::Ref<engine::Button>& btnSound = button_;
    engine::Ref<engine::Image>& imgSound = icon_;

protected:
    bool IsOn() const override;
    void Click() override { OnBtnSoundClick(); }
};

class VibrateProxy : public SwitchProxy {
public:
    VibrateProxy() : SwitchProxy("vibrateOn", "vibrateOff") {}
    /// Flips "OpenVirate"; no click sound.
    void OnBtnVibrateClick();

    engine::Ref<engine::Button>& btnVibrate = button_;
    engine::Ref<engine::Image>& imgVibrate = icon_;

protected:
    bool IsOn() const override;
    void Click() override { OnBtnVibrateClick(); }
};
