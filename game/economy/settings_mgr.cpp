/*
 * Passes sound and haptic requests on when the stored switch allows them, and settles the caption
 * language. The switches are read from the store at each request, so a change takes hold at once.
 * Vibration and Update share curContinueTime: a pulse sets it to 0 and Update has to run for it to
 * grow back.
 */
#include "game/economy/settings_mgr.h"

#include "engine/base/time.h"
#include "engine/platform/services.h"
#include "game/core/local_save.h"
#include "game/core/sound_mgr.h"
#include "game/economy/languages.h"

// Frame times summed in floats: 12 frames of 1/60 s must count as the 0.2 s they are.
constexpr float kTimeSlack = 1e-5f;

bool SettingsMgr::OpenMusic() const {
    return LocalSave::GetBool(MUSIC_KEY, true);
}
void SettingsMgr::SetOpenMusic(bool on) {
    LocalSave::SetBool(MUSIC_KEY, on);
    if (on) {
        if (bgMusic_ != SoundType::None) SoundMgr::Instance()->PlayMusic(engine::ToString(bgMusic_));
    } else {
        SoundMgr::Instance()->StopMusic();
        // Unlike the music, a held loop is not remembered, so turning sound on again does not
        // resume it.
        SoundMgr::Instance()->StopLoop();
    }
}
bool SettingsMgr::OpenVirate() const {
    return LocalSave::GetBool(VIRATE_KEY, true);
}
void SettingsMgr::SetOpenVirate(bool on) {
    LocalSave::SetBool(VIRATE_KEY, on);
}

std::string SettingsMgr::Language() const {
    if (!runLanguage.empty()) return runLanguage;
    const std::string stored = LocalSave::GetString(LANGUAGE_KEY, "");
    // A stored code that is not known is treated like none, and the system's language is used.
    return Languages::IsKnown(stored) ? stored : Languages::FromSystem();
}

void SettingsMgr::SetLanguage(std::string_view code) {
    if (!Languages::IsKnown(code)) return;
    // Language prefers the run's language over the stored one, so leaving it set would hide the
    // player's choice.
    runLanguage.clear();
    LocalSave::SetString(LANGUAGE_KEY, std::string(code));
    Languages::Apply(code);
}

void SettingsMgr::StartLanguage() {
    // A run language is not written to the store; it only decides which table is applied below.
    if (!Languages::IsKnown(LocalSave::GetString(LANGUAGE_KEY, "")))
        LocalSave::SetString(LANGUAGE_KEY, Languages::FromSystem());
    Languages::Apply(Language());
}

void SettingsMgr::Init() {
    Send::RegisterMsg(SendType::RestartGame, {this, &SettingsMgr::OnReStartGame});
    Send::RegisterMsg(SendType::StartContinuousHaptic, {this, &SettingsMgr::OnStartContinuousHaptic});
    Send::RegisterMsg(SendType::StopContinuousHaptic, {this, &SettingsMgr::OnStopContinuousHaptic});
}

void SettingsMgr::Clear() {
    Send::UnregisterMsg(SendType::RestartGame, {this, &SettingsMgr::OnReStartGame});
    Send::UnregisterMsg(SendType::StartContinuousHaptic, {this, &SettingsMgr::OnStartContinuousHaptic});
    Send::UnregisterMsg(SendType::StopContinuousHaptic, {this, &SettingsMgr::OnStopContinuousHaptic});
}

void SettingsMgr::Update() {
    // Counting stops once the wait is over, so the value does not grow during long pauses between
    // pulses.
    if (curContinueTime < continueTime - kTimeSlack) curContinueTime += engine::Time::deltaTime();
}

void SettingsMgr::PlaySound(SoundType type, bool isBGMusic) {
    // Noted before the switch is tested, so that SetOpenMusic can start music requested while
    // sound was off.
    if (isBGMusic && type != SoundType::None) bgMusic_ = type;
    if (type == SoundType::None || !OpenMusic()) return;
    const std::string name = engine::ToString(type);
    if (isBGMusic) {
        SoundMgr::Instance()->PlayMusic(name);
    } else {
        SoundMgr::Instance()->PlaySound(name);
    }
}

void SettingsMgr::PlayLoop(SoundType type) {
    if (type == SoundType::None || !OpenMusic()) return;
    SoundMgr::Instance()->StartLoop(engine::ToString(type));
}

void SettingsMgr::StopLoop() {
    // Not tied to the switch, unlike PlayLoop.
    SoundMgr::Instance()->StopLoop();
}

void SettingsMgr::PlayVibrate() {
    if (OpenVirate()) engine::Haptics::Pulse();
}

void SettingsMgr::Vibration() {
    // Requests during the wait are dropped, not queued: at 0.15 of 0.2 s nothing happens.
    if (!OpenVirate() || curContinueTime < continueTime - kTimeSlack) return;
    curContinueTime = 0;
    PlayVibrate();
}

void SettingsMgr::OnReStartGame(const MsgArgs&) {
    // Ends the wait, so the first hit after a restart can pulse at once.
    curContinueTime = continueTime;
}

void SettingsMgr::OnStartContinuousHaptic(const MsgArgs&) {
    // Goes through Vibration rather than PlayVibrate, so these messages share the one interval.
    if (OpenVirate()) Vibration();
}
