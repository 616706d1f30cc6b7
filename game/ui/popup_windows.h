// The four small pop-ups: PauseWindow (back to the battle or home), SettingWindow (the sound and
// vibration switches, which look after themselves, the language and the privacy policy), RateWindow (asks
// for a store rating) and TipWindow (a short notice that closes itself after 2 s).
#pragma once

#include <string>

#include "engine/routine/routine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/ui/base_window.h"

class PauseWindow : public BaseWindowWrapper<PauseWindow> {
public:
    void InitCtrl() override;
    void InitMsg() override;
    void ClearMsg() override;
    /// The battle freezes while the window is open: game time stops (weapons, physics, tweens
    /// and effects on game time); the window's own animations run on real time.
    void OnPreOpen() override;
    /// Game time runs again as it did before the pause.
    void OnClose() override;

    /// Leaves the battle for the main menu: loading, BackHome, RestartGame, an interstitial.
    void OnBtnMainClick();
    /// Back to the battle.
    void OnBtnCloseClick();
    void OnBtnContinueClick();

    engine::Ref<engine::Button> btnClose;     ///< "Root/btnClose"
    engine::Ref<engine::Button> btnMain;      ///< "Root/btnHome"
    engine::Ref<engine::Button> btnContinue;  ///< "Root/btnContinue"

private:
    float resumeScale_ = 1;  ///< the time scale before the pause
    bool paused_ = false;
};

class SettingWindow : public BaseWindowWrapper<SettingWindow> {
public:
    /// The page shipped with the game, in the resources root, used while privacyUrl is empty.
    static constexpr const char* kShippedPrivacyPage = "privacy.html";
    /// The privacy-policy address, set from the command line or a settings file.
    static inline std::string privacyUrl;
    /// privacyUrl, or the shipped page as a file address.
    static std::string PrivacyUrl();

    void InitCtrl() override;
    void OnPreOpen() override;
    void InitMsg() override;
    void ClearMsg() override;

    void OnBtnPrivacyClick();
    void OnBtnCloseClick();
    /// Click sound; the other language, stored, and every open window relabelled at once.
    void OnBtnLanguageClick();

    engine::Ref<engine::Button> btnPrivacy;   ///< "Root/btnPrivacy", shown only where consent rules apply
    engine::Ref<engine::Button> btnClose;     ///< "Root/btnClose"
    engine::Ref<engine::Button> btnLanguage;  ///< "Root/btnLanguage", the row under the switches
    engine::Ref<engine::Text> txtLanguage;    ///< "Root/btnLanguage/imgValue/txtValue": the language's own name

private:
    void ShowLanguage();
};

class RateWindow : public BaseWindowWrapper<RateWindow> {
public:
    void InitCtrl() override;
    void InitMsg() override;
    void ClearMsg() override;

    /// Agreed: no more prompts, and the store's rating dialog.
    void OnBtnYesClick();
    void OnBtnNoClick();
    /// The host's rating dialog.
    void OpenRate();

    engine::Ref<engine::Button> btnYes;  ///< "Root/bgBlack/btnYes"
    engine::Ref<engine::Button> btnNo;   ///< "Root/bgBlack/btnNo"
};

class TipWindow : public BaseWindowWrapper<TipWindow> {
public:
    static constexpr float kShowSeconds = 2;

    /// Starts the 2 s close timer again.
    void OnOpen() override;

    engine::RoutineHandle CoClose;  ///< the running close timer, or none

private:
    engine::Routine DelayClose();
};
