#include "game/core/sound_mgr.h"

#include "engine/base/time.h"
#include "game/core/local_asset_mgr.h"

void SoundMgr::EnsureSources() {
    if (!bgSource_) {
        engine::GameObject* music = engine::GameObject::Create("musicBg", transform());
        auto& source = music->AddComponent<engine::AudioSource>();
        source.SetLoop(true);
        source.SetPlayOnAwake(false);
        bgSource_ = &source;
    }
    if (!soundSource_) {
        engine::GameObject* sound = engine::GameObject::Create("soundGo", transform());
        auto& source = sound->AddComponent<engine::AudioSource>();
        source.SetPlayOnAwake(false);
        soundSource_ = &source;
    }
}

void SoundMgr::PlayMusic(const std::string& name) {
    auto clip = LocalAssetMgr::Instance().Load_Music(name);
    if (!clip) return;
    EnsureSources();
    bgSource_->SetClip(std::move(clip));
    bgSource_->SetLoop(true);
    bgSource_->Play();
}

void SoundMgr::PlaySound(const std::string& name) {
    const double now = engine::Time::time();
    // A hair of slack: 0.1 s of summed 1/60 s frames must count as 0.1 s.
    if (const auto it = playRecord.find(name); it != playRecord.end() && now - it->second < playCD - 1e-5) return;
    playRecord[name] = now;
    auto clip = LocalAssetMgr::Instance().Load_Music(name);
    if (!clip) return;
    EnsureSources();
    soundSource_->PlayOneShot(clip, 1.0f);
    ++playedCount_;
}
