// Clips by resource path and AudioSource from a template, against the build's generated sounds.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/audio/audio_registry.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/scene.h"

namespace {

TEST(AudioAssets, ClipsLoadByPathAndSourcesFromTemplates) {
    // Set before any audio call so that no real device is needed; the 1 overwrites a driver
    // already in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::RegisterAudioAssets();
    engine::Resources::SetRoot(std::filesystem::path(POPDOLL_BUILD_DIR) / "assets");
    const auto clip = engine::Resources::Load<engine::AudioClip>("Sound/Click");
    ASSERT_TRUE(clip) << "the build generates Sound/Click.wav";
    EXPECT_GT(clip->length(), 0.03f);
    EXPECT_FALSE(engine::Resources::Load<engine::AudioClip>("Sound/NoSuchClip"));

    // Built from parsed JSON without a template file, though the clip path inside still goes
    // through the asset root set above.
    const auto tmpl = engine::Template::FromJson(
        nlohmann::json::parse(R"({"name":"fire","components":[{"type":"AudioSource","clip":"Sound/Sound1007",
                                 "loop":true,"volume":0.5,"playOnAwake":false}]})"),
        "test/fire");
    engine::GameObject* go = engine::Instantiate(tmpl);
    auto* source = go->GetComponent<engine::AudioSource>();
    ASSERT_TRUE(source);
    ASSERT_TRUE(source->clip());
    EXPECT_TRUE(source->loop());
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);
    // Because playOnAwake is false, instantiating starts nothing, and the later Play is what makes
    // the source sound.
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // There is no fixture to clean up, so the test clears the scene itself.
    engine::Scene::ResetForTests();
}

}  // namespace
