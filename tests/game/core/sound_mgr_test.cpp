#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/assets/resources.h"
#include "engine/audio/audio_registry.h"
#include "engine/base/time.h"
#include "game/core/sound_mgr.h"
#include "game/core/sound_types.h"

namespace {

struct SoundMgrTest : testing::Test {
    void SetUp() override {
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
    sound.PlaySound("Click");
    EXPECT_EQ(sound.playedCount(), 3);
    sound.PlaySound("NoSuchClip");  // logged by the loader, nothing played
    EXPECT_EQ(sound.playedCount(), 3);
}

TEST(SoundAndParticleNames, FormattedNamesParseToMembersOrNone) {
    EXPECT_EQ(ParseMemberOrNone<SoundType>("Sound1007"), SoundType::Sound1007);
    EXPECT_EQ(ParseMemberOrNone<SoundType>("Sound1011"), SoundType::None);
    EXPECT_EQ(ParseMemberOrNone<SoundType>("4"), SoundType::None);
    EXPECT_EQ(ParseMemberOrNone<ParticleType>("Effect_Fire1003"), ParticleType::Effect_Fire1003);
    EXPECT_EQ(ParseMemberOrNone<ParticleType>("Effect_Hit1001"), ParticleType::None);
    EXPECT_EQ(static_cast<int>(ParticleType::Effect_Collect), 12);
    EXPECT_EQ(static_cast<int>(SoundType::Break), 15);
}

}  // namespace
