/*
 * Exercises the sound and vibration switches and the time limit on haptic pulses. The fixture puts
 * the sound and settings managers on one object of an otherwise fresh scene, with an in-memory
 * store and SDL's dummy audio driver. Tests call the settings or send bus messages, run frames to
 * let time pass, and read the outcome from the sound manager's play count and sources or from the
 * global pulse count. That count, the scene, the clock and the bus are shared by the process, so
 * SetUp resets them before the components are created.
 */
#include "game/economy/settings_mgr.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/assets/resources.h"
#include "engine/audio/audio_registry.h"
#include "engine/base/time.h"
#include "engine/platform/services.h"
#include "engine/store/store.h"
#include "game/core/sound_mgr.h"

namespace {

struct SettingsTest : testing::Test {
    // Both pointers refer to components owned by the Launch object and are valid until the scene
    // is reset in TearDown.
    SettingsMgr* settings = nullptr;
    SoundMgr* sound = nullptr;

    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::Scene::ResetForTests();
        engine::Time::Reset();
        Send::Instance().ClearForTests();
        engine::Store::Open(engine::KeyValueStore::InMemory);
        engine::RegisterAudioAssets();
        engine::Resources::SetRoot(std::filesystem::path(POPDOLL_BUILD_DIR) / "assets");
        engine::Haptics::ResetCount();
        engine::GameObject* launch = engine::GameObject::Create("Launch");
        // SoundMgr is added first, so that it already exists when the settings are initialised.
        sound = &launch->AddComponent<SoundMgr>();
        settings = &launch->AddComponent<SettingsMgr>();
        settings->Init();
        Frames(1);
    }
    void TearDown() override {
        Send::Instance().ClearForTests();
        engine::Scene::ResetForTests();
        engine::Store::Close();
    }
    static void Frames(int n) {
        // Time moves in fixed steps; 12 of them make the 0.2 s that the vibration tests count on.
        for (int i = 0; i < n; ++i) engine::Scene::Current().RunFrame(engine::Time::fixedDeltaTime);
    }
};

TEST_F(SettingsTest, FreshStartHasBothSwitchesOnAndSoundOffSilencesEverything) {
    EXPECT_TRUE(settings->OpenMusic());
    EXPECT_TRUE(settings->OpenVirate());
    settings->PlaySound(SoundType::Click);
    EXPECT_EQ(sound->playedCount(), 1);
    // None is accepted as a request and plays nothing, so the count stays at 1.
    settings->PlaySound(SoundType::None);
    EXPECT_EQ(sound->playedCount(), 1);

    settings->SetOpenMusic(false);
    Frames(10);
    settings->PlaySound(SoundType::Win);
    settings->PlaySound(SoundType::Win, true);
    EXPECT_EQ(sound->playedCount(), 1);
    EXPECT_FALSE(sound->bgSource()->isPlaying());
}

TEST_F(SettingsTest, TheSoundSwitchTakesTheMusicAndTheHeldLoopAlongAndBringsTheMusicBack) {
    // Asks for the clip only while the source is playing, so a stopped source reads as an empty
    // name.
    const auto playing = [&] { return sound->bgSource()->isPlaying() ? sound->bgSource()->clip()->name() : ""; };
    settings->PlaySound(SoundType::MusicDojo, true);
    EXPECT_EQ(playing(), "MusicDojo");
    settings->PlayLoop(SoundType::Sound1007);
    EXPECT_TRUE(sound->loopSource()->isPlaying());

    settings->SetOpenMusic(false);
    EXPECT_EQ(playing(), "");
    EXPECT_EQ(sound->bgSource()->fadingClips(), 1) << "the music fades out rather than stopping dead";
    EXPECT_FALSE(sound->loopSource()->isPlaying());
    settings->PlaySound(SoundType::MusicNight, true);  // the backdrop changed while sound was off
    settings->PlayLoop(SoundType::Sound1008);
    // The request made while sound is off is remembered but stays silent; the switch below then
    // starts MusicNight and not the earlier MusicDojo.
    EXPECT_EQ(playing(), "");
    EXPECT_FALSE(sound->loopSource()->isPlaying());

    settings->SetOpenMusic(true);
    EXPECT_EQ(playing(), "MusicNight") << "sound back on plays the music of now";
    EXPECT_EQ(settings->bgMusic(), SoundType::MusicNight);
}

TEST_F(SettingsTest, BurstOfHitsGivesOnePulsePerFifthOfASecond) {
    Send::SendMsg(SendType::RestartGame);  // the first hit after a restart vibrates at once
    for (int i = 0; i < 10; ++i) {
        Send::SendMsg(SendType::StartContinuousHaptic);
        // A frame runs after each odd i, five in all, so the ten hits span 5/60 s, about 0.08 s.
        if (i % 2) Frames(1);  // ten hits within 0.1 s
    }
    EXPECT_EQ(engine::Haptics::pulseCount(), 1);
    // 5 + 7 = 12 frames since the pulse, which is exactly the 0.2 s needed for the next.
    Frames(7);  // 0.2 s after the pulse
    Send::SendMsg(SendType::StartContinuousHaptic);
    EXPECT_EQ(engine::Haptics::pulseCount(), 2);
}

TEST_F(SettingsTest, VibrationOffNeverPulsesButTheClockStillRuns) {
    settings->SetOpenVirate(false);
    settings->curContinueTime = 0;
    // The clock starts from 0 and must reach 0.2 with vibration off, so that the first hit after
    // switching it on pulses without a further wait.
    Frames(12);
    Send::SendMsg(SendType::StartContinuousHaptic);
    settings->PlayVibrate();
    EXPECT_EQ(engine::Haptics::pulseCount(), 0);
    EXPECT_NEAR(settings->curContinueTime, 0.2f, 1e-4f);
    settings->SetOpenVirate(true);
    Send::SendMsg(SendType::StartContinuousHaptic);
    EXPECT_EQ(engine::Haptics::pulseCount(), 1);
}

}  // namespace
