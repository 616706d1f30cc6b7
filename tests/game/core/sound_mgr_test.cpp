/*
 * Runs the sound manager on SDL's dummy driver, so playback works without audio hardware. Tests
 * read the state of its music and loop sources and its count of sounds played. Two clocks matter:
 * the block on repeated effects follows scene time, which the tests step by frames, while loops
 * and fades run in real time and need sleeps. The clips come from the assets folder of the build
 * directory, which must be there before the tests run.
 */
#include "game/core/sound_mgr.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/assets/resources.h"
#include "engine/audio/audio_registry.h"
#include "engine/base/time.h"
#include "game/core/sound_types.h"

namespace {

struct SoundMgrTest : testing::Test {
    void SetUp() override {
        // The last argument replaces a value already set in the environment, so a developer's own
        // driver setting does not reach the tests.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::Scene::ResetForTests();
        engine::Time::Reset();
        engine::RegisterAudioAssets();
        engine::Resources::SetRoot(std::filesystem::path(POPDOLL_BUILD_DIR) / "assets");
    }
    void TearDown() override { engine::Scene::ResetForTests(); }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Scene::Current().RunFrame(engine::Time::fixedDeltaTime);
    }
};

TEST_F(SoundMgrTest, SameEffectIsNotRepeatedWithinATenthOfASecond) {
    engine::GameObject* launch = engine::GameObject::Create("Launch");
    SoundMgr& sound = launch->AddComponent<SoundMgr>();
    Frames(1);
    ASSERT_TRUE(engine::GameObject::Find("Launch/soundGo"));
    ASSERT_TRUE(engine::GameObject::Find("Launch/musicBg"));

    sound.PlaySound("Click");
    Frames(3);  // 0.05 s later: dropped
    sound.PlaySound("Click");
    EXPECT_EQ(sound.playedCount(), 1);
    sound.PlaySound("Win");  // another name is never blocked
    EXPECT_EQ(sound.playedCount(), 2);
    Frames(3);  // 0.1 s after the first
    // Time counts from the last Click that was played, six frames ago. Had the dropped call
    // restarted the wait, only 0.05 s would have passed and this one would be dropped too.
    sound.PlaySound("Click");
    EXPECT_EQ(sound.playedCount(), 3);
    sound.PlaySound("NoSuchClip");  // logged by the loader, nothing played
    EXPECT_EQ(sound.playedCount(), 3);
}

TEST_F(SoundMgrTest, MusicGoesOnWhenAskedForAgainAndCrossfadesWhenItChanges) {
    SoundMgr& sound = engine::GameObject::Create("Launch")->AddComponent<SoundMgr>();
    Frames(1);
    engine::AudioSource& music = *sound.bgSource();
    sound.PlayMusic("MusicOutdoors");
    ASSERT_TRUE(music.isPlaying());
    const auto first = music.clip();
    sound.PlayMusic("MusicOutdoors");  // the park after the beach: the same tune, not restarted
    EXPECT_EQ(music.clip(), first);
    // No fading clip means the tune was not crossfaded with itself, which comparing the clip alone
    // would not show.
    EXPECT_EQ(music.fadingClips(), 0);
    sound.PlayMusic("MusicPlayroom");
    EXPECT_EQ(music.clip()->name(), "MusicPlayroom");
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(music.fadingClips(), 1) << "the old tune fades under the new one";
    sound.PlayMusic("NoSuchMusic");  // logged by the loader; the music plays on
    EXPECT_EQ(music.clip()->name(), "MusicPlayroom");
    sound.StopMusic();
    EXPECT_FALSE(music.isPlaying());
}

// A held stream's sound repeats past the clip's own length and fades out when let go.
TEST_F(SoundMgrTest, AHeldLoopRepeatsUntilLetGoThenFadesOut) {
    SoundMgr& sound = engine::GameObject::Create("Launch")->AddComponent<SoundMgr>();
    Frames(1);
    engine::AudioSource& loop = *sound.loopSource();
    sound.StartLoop("Sound1007");
    ASSERT_TRUE(loop.isPlaying());
    const float length = loop.clip()->length();
    // One and a half lengths lands in the middle of the second pass, where a clip played once
    // would have ended.
    std::this_thread::sleep_for(std::chrono::duration<float>(length * 1.5f));  // the dummy driver plays in real time
    EXPECT_TRUE(loop.isPlaying()) << "still going after " << length << " s of clip";
    sound.StartLoop("Sound1007");  // a tick of the same stream changes nothing
    // Starting the loop counted as one sound; asking again for the same one adds none.
    EXPECT_EQ(sound.playedCount(), 1);

    sound.StopLoop();
    // isPlaying speaks for the current clip only: the one let go still sounds but is counted by
    // fadingClips.
    EXPECT_FALSE(loop.isPlaying());
    EXPECT_EQ(loop.fadingClips(), 1);
    // The limit of 3 s makes a fade that never ends fail the check below and not hang the test
    // run.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (loop.fadingClips() > 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(loop.fadingClips(), 0) << "the fade ends by itself";
}

TEST(SoundAndParticleNames, FormattedNamesParseToMembersOrNone) {
    EXPECT_EQ(ParseMemberOrNone<SoundType>("Sound1007"), SoundType::Sound1007);
    // A name put together from an id may have no member, and then gives None.
    EXPECT_EQ(ParseMemberOrNone<SoundType>("Sound1011"), SoundType::None);
    // Digits are not taken as a member's number, although members numbered above 4 exist.
    EXPECT_EQ(ParseMemberOrNone<SoundType>("4"), SoundType::None);
    EXPECT_EQ(ParseMemberOrNone<ParticleType>("Effect_Fire1003"), ParticleType::Effect_Fire1003);
    EXPECT_EQ(ParseMemberOrNone<ParticleType>("Effect_Hit1001"), ParticleType::None);
    EXPECT_EQ(static_cast<int>(ParticleType::Effect_Collect), 12);
    EXPECT_EQ(static_cast<int>(SoundType::Break), 15);
    EXPECT_EQ(ParseMemberOrNone<SoundType>("MusicNight"), SoundType::MusicNight);
}

}  // namespace
