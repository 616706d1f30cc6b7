/*
 * Runs four small pop-ups. Three of them look up their buttons by path in InitCtrl and tie them to
 * handlers through a table that InitMsg binds and ClearMsg unbinds; the tip has no buttons and
 * relies on a routine to close itself. The pause pop-up holds the global time scale at 0 from
 * OnPreOpen to OnClose, so the two have to come in pairs. The settings pop-up keeps no copy of the
 * language but reads it from SettingsMgr each time.
 */
#include "game/ui/popup_windows.h"

#include <filesystem>

#include "engine/assets/resources.h"
#include "engine/base/format.h"
#include "engine/base/time.h"
#include "engine/platform/native_host.h"
#include "engine/platform/services.h"
#include "game/core/game_state_mgr.h"
#include "game/core/send.h"
#include "game/core/sound_types.h"
#include "game/economy/languages.h"
#include "game/economy/settings_mgr.h"
#include "game/platform/ad_manager.h"
#include "game/platform/hw.h"
#include "game/ui/button_binding.h"
#include "game/ui/util.h"
#include "game/ui/window_mgr.h"

namespace {

void Click() {
    SettingsMgr::Instance()->PlaySound(SoundType::Click);
}

}  // namespace

// PauseWindow

namespace {
// Binding and unbinding both walk this table, so they can't drift apart. A new button needs a row
// here and a lookup in InitCtrl.
constexpr ButtonBinding<PauseWindow> kPauseButtons[] = {{&PauseWindow::btnMain, &PauseWindow::OnBtnMainClick},
                                                        {&PauseWindow::btnClose, &PauseWindow::OnBtnCloseClick},
                                                        {&PauseWindow::btnContinue, &PauseWindow::OnBtnContinueClick}};
}  // namespace

void PauseWindow::InitCtrl() {
    btnClose = Util::GetChildControl<engine::Button>(this, "Root/btnClose");
    btnMain = Util::GetChildControl<engine::Button>(this, "Root/btnHome");
    btnContinue = Util::GetChildControl<engine::Button>(this, "Root/btnContinue");
}

void PauseWindow::InitMsg() {
    BindButtons<PauseWindow>(this, kPauseButtons);
}
void PauseWindow::ClearMsg() {
    UnbindButtons<PauseWindow>(this, kPauseButtons);
}

void PauseWindow::OnPreOpen() {
    // A second call while paused would store the 0 set below as the scale to resume, and closing
    // would then leave the game frozen.
    if (paused_) return;
    paused_ = true;
    resumeScale_ = engine::Time::timeScale();
    engine::Time::SetTimeScale(0);
}

void PauseWindow::OnClose() {
    // Undoes only a pause made by this window, so a close without OnPreOpen, or a second close,
    // leaves the time scale alone.
    if (paused_) {
        paused_ = false;
        // A game slowed to 0.5 before the pause resumes at 0.5, not at 1.
        engine::Time::SetTimeScale(resumeScale_);
    }
    BaseWindowWrapper<PauseWindow>::OnClose();
}

void PauseWindow::OnBtnMainClick() {
    Click();
    GameStateMgr::Instance().SwitchState(GameState::Loading);
    Send::SendMsg(SendType::BackHome);
    Send::SendMsg(SendType::RestartGame);
    AdManager::Instance().ShowInterAD();
}

void PauseWindow::OnBtnCloseClick() {
    Click();
    CloseWindow();
    WindowMgr::Instance().OpenWindow("BattleWindow");
}

void PauseWindow::OnBtnContinueClick() {
    // Forwarded whole, so both buttons act alike and the click sounds once.
    OnBtnCloseClick();
}

// SettingWindow

namespace {
constexpr ButtonBinding<SettingWindow> kSettingButtons[] = {
    {&SettingWindow::btnPrivacy, &SettingWindow::OnBtnPrivacyClick},
    {&SettingWindow::btnClose, &SettingWindow::OnBtnCloseClick},
    {&SettingWindow::btnLanguage, &SettingWindow::OnBtnLanguageClick}};
}  // namespace

std::string SettingWindow::PrivacyUrl() {
    if (!privacyUrl.empty()) return privacyUrl;
    // With an error_code, absolute reports a failure there instead of throwing a filesystem_error.
    std::error_code ec;
    const std::filesystem::path page = std::filesystem::absolute(engine::Resources::root() / kShippedPrivacyPage, ec);
    return "file://" + engine::PercentEncodePath(page.string());
}

void SettingWindow::InitCtrl() {
    btnPrivacy = Util::GetChildControl<engine::Button>(this, "Root/btnPrivacy");
    btnClose = Util::GetChildControl<engine::Button>(this, "Root/btnClose");
    btnLanguage = Util::GetChildControl<engine::Button>(this, "Root/btnLanguage");
    txtLanguage = Util::GetChildControl<engine::Text>(this, "Root/btnLanguage/imgValue/txtValue");
    // Each language is named in its own words, whatever the captions show in.
    if (txtLanguage) txtLanguage->localize = false;
}

void SettingWindow::OnPreOpen() {
    if (btnPrivacy) btnPrivacy->gameObject()->SetActive(HW::Instance()->IsShowGDPR());
    ShowLanguage();
}

void SettingWindow::ShowLanguage() {
    if (txtLanguage) txtLanguage->SetText(std::string(Languages::NativeName(SettingsMgr::Instance()->Language())));
}

void SettingWindow::InitMsg() {
    BindButtons<SettingWindow>(this, kSettingButtons);
}
void SettingWindow::ClearMsg() {
    UnbindButtons<SettingWindow>(this, kSettingButtons);
}

void SettingWindow::OnBtnPrivacyClick() {
    Click();
    engine::PlatformServices::OpenURL(PrivacyUrl());
}

void SettingWindow::OnBtnCloseClick() {
    Click();
    CloseWindow();
}

void SettingWindow::OnBtnLanguageClick() {
    Click();
    SettingsMgr& settings = *SettingsMgr::Instance();
    // Stored before ShowLanguage runs, because that reads the language back from SettingsMgr.
    settings.SetLanguage(Languages::Next(settings.Language()));
    ShowLanguage();
}

// RateWindow

namespace {
constexpr ButtonBinding<RateWindow> kRateButtons[] = {{&RateWindow::btnYes, &RateWindow::OnBtnYesClick},
                                                      {&RateWindow::btnNo, &RateWindow::OnBtnNoClick}};
}  // namespace

void RateWindow::InitCtrl() {
    btnYes = Util::GetChildControl<engine::Button>(this, "Root/bgBlack/btnYes");
    btnNo = Util::GetChildControl<engine::Button>(this, "Root/bgBlack/btnNo");
}

void RateWindow::InitMsg() {
    BindButtons<RateWindow>(this, kRateButtons);
}
void RateWindow::ClearMsg() {
    UnbindButtons<RateWindow>(this, kRateButtons);
}

void RateWindow::OnBtnYesClick() {
    Click();
    // Sent on the tap itself, so it doesn't depend on what the player then does in the rating
    // dialog.
    Send::SendMsg(SendType::AlreadyRate);
    OpenRate();
    CloseWindow();
}

void RateWindow::OnBtnNoClick() {
    Click();
    CloseWindow();
}

void RateWindow::OpenRate() {
    // Class and method are named by strings, so the C++ compiler won't notice if the host side
    // renames them.
    engine::NativeHost::Current().CallStatic("com.aar.rate.RateUtils", "ShowRate", {});
}

// TipWindow

void TipWindow::OnOpen() {
    // Without this, a tip opened at 0 s and again at 1.5 s would be closed by the first timer at 2
    // s instead of staying until 3.5 s.
    if (CoClose) engine::Routines::Stop(CoClose);
    CoClose = engine::Routines::Start(*this, DelayClose(), "CoClose");
}

engine::Routine TipWindow::DelayClose() {
    co_await engine::WaitForSeconds{kShowSeconds};
    WindowMgr::Instance().CloseWindow("TipWindow");
    // Cleared so that the next OnOpen doesn't try to stop a timer that has already run out.
    CoClose = {};
}
