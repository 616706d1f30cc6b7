// CheatWindow: the developer panel. It flips the debugging and test switches of the battle, level,
// shop, weapon and advertising managers, adds gold, and jumps to a level and stage typed as the
// level number, a 0 and the stage digit ("302": level 3, stage 2). The game's own screens have no
// way to it; CheatRoute opens it once the main menu is up when the build is asked to, and then
// F1 or a long press on a gold counter toggles it. btnLog opens the developer overlay's log viewer.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "game/core/send.h"
#include "game/ui/base_window.h"

class CheatWindow : public BaseWindowWrapper<CheatWindow> {
public:
    /// The gold one tap of btnAddGold adds.
    static constexpr std::int64_t kAddGold = 5000;

    /// (level, stage) of a level-jump text, or nothing when the text asks for no jump: the last
    /// "0" separates the level number from the one stage digit after it; a part that is not a
    /// number counts as 0.
    static std::optional<std::pair<int, int>> ParseLevelJump(const std::string& text);

    void InitCtrl() override;
    /// All six switch labels from their managers.
    void OnPreOpen() override;
    void InitMsg() override;
    void ClearMsg() override;

    void OnBtnCloseClick();
    void OnBtnAddGoldClick();
    void OnBtnLogClick();
    void OnBtnAdLogClick();
    void OnBtnHideUI();
    void OnBtnGreenScrrenClick();
    void OnBtnWeaponClik();
    void OnBtnShowADClick();
    void OnBtnABClick();
    void OnBtnAB2Click();
    /// The level jump: leaves the weapon offers' pending state and sends ChangeLevel.
    void OnLevelEditChange(const std::string& text);

    void OnHdieUIChange(const MsgArgs& args);
    void OnGreenScreenChange(const MsgArgs& args);
    void OnUnlockAllWeaponChange(const MsgArgs& args);

    void SetHideUIDes();
    void SetGreenDes();
    void SetWeaponDes();
    void SetShowAD();
    void SetAB();
    void SetAB2();

    engine::Ref<engine::Button> btnClose;        ///< "Root/btnClose"
    engine::Ref<engine::Button> btnAddGold;      ///< "Root/btnRoot/btnAddGold"
    engine::Ref<engine::Button> btnLog;          ///< "Root/btnRoot/btnLog"
    engine::Ref<engine::Button> btnADLog;        ///< "Root/btnRoot/btnADLog"
    engine::Ref<engine::Button> btnHideUI;       ///< "Root/btnRoot/btnHideUI"
    engine::Ref<engine::Button> btnGreenScrren;  ///< "Root/btnRoot/btnGreenScreen"
    engine::Ref<engine::Button> btnUnlockWeapn;  ///< "Root/btnRoot/btnUnlockWeapon"
    engine::Ref<engine::Button> btnShowAD;       ///< "Root/btnRoot/btnShowAD"
    engine::Ref<engine::Button> btnAB;           ///< "Root/btnRoot/btnAB"
    engine::Ref<engine::Button> btnAB2;          ///< "Root/btnRoot/btnAB2"
    engine::Ref<engine::Text> txtHideUI;         ///< "Root/btnRoot/btnHideUI/Text"
    engine::Ref<engine::Text> txtGreenScrren;    ///< "Root/btnRoot/btnGreenScreen/Text"
    engine::Ref<engine::Text> txtUnlockWeapon;   ///< "Root/btnRoot/btnUnlockWeapon/Text"
    engine::Ref<engine::Text> txtShowAD;         ///< "Root/btnRoot/btnShowAD/Text"
    engine::Ref<engine::Text> txtAB;             ///< "Root/btnRoot/btnAB/Text"
    engine::Ref<engine::Text> txtAB2;            ///< "Root/btnRoot/btnAB2/Text"
    engine::Ref<engine::InputField> levelInput;  ///< "Root/AddLevel/InputField"

private:
    static const Send::HandlerTable<CheatWindow>& Handlers();
};

/// The developer panel's way in, present only when the build is asked for it (--cheat): it opens
/// CheatWindow once, as soon as the main menu is up and the loading screen has gone; after that F1
/// on the desktop, or a press held kHoldSeconds on a gold counter, opens the panel or closes it
/// (the overlay with it).
class CheatRoute : public engine::Behaviour {
public:
    static constexpr float kHoldSeconds = 3.0f;

    void Awake() override;
    void Update() override;
    /// Close the panel and the overlay when either shows; otherwise open the panel.
    static void TogglePanel();
    /// A gold counter of an open window lies under the pixel.
    static bool OnGoldCounter(const engine::Vector2& pixel);

private:
    void FollowHold();

    bool opened_ = false;
    bool holding_ = false;  ///< the current press started on a gold counter and has not toggled yet
    float heldSeconds_ = 0;
};
