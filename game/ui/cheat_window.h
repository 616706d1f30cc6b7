// CheatWindow: the developer panel. It flips the debugging and test switches of the battle, level,
// shop, weapon and advertising managers, adds gold, and jumps to a level and stage typed as the
// level number, a 0 and the stage digit ("302": level 3, stage 2). The game's own screens have no
// way to it; CheatRoute opens it once the main menu is up when the build is asked to.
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
    /// Logged by btnLog: the in-game log viewer is not part of this build.
    static constexpr const char* kNoLogViewer = "cheat: the in-game log viewer is not part of this build";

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

/// Opens CheatWindow once, as soon as the main menu is up and the loading screen has gone, then
/// removes itself. Added to the first scene only when the panel was asked for.
class CheatRoute : public engine::Behaviour {
public:
    void Update() override;
};
