/*
 * Plays clips through three audio sources kept on child objects: one for music, one for one-shot
 * effects and one for the held loop. The play methods call EnsureSources before touching a source,
 * while the stop methods only fade a source that exists. Music and held loops share PlayLooping;
 * effects pass through a per-name time check instead.
 */
#include "game/core/sound_mgr.h"

#include "engine/base/time.h"
#include "game/core/local_asset_mgr.h"

namespace {

engine::AudioSource& NewSource(engine::Transform* parent, const char* name, bool loop) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    auto& source = go->AddComponent<engine::AudioSource>();
    source.SetLoop(loop);
    source.SetPlayOnAwake(false);
    return source;
}

}  // namespace

void SoundMgr::EnsureSources() {
    // An empty reference is the only trigger for creation, so repeated calls add no second source
    // and playing works even before Start has run.
    if (!bgSource_) bgSource_ = &NewSource(transform(), "musicBg", true);
    if (!soundSource_) soundSource_ = &NewSource(transform(), "soundGo", false);
    if (!loopSource_) loopSource_ = &NewSource(transform(), "loopGo", true);
}

bool SoundMgr::PlayLooping(engine::AudioSource& source, const std::string& name, float fadeIn, float fadeOut) {
    auto clip = LocalAssetMgr::Instance().Load_Music(name);
    // Returning before the fade means an unknown name leaves the current clip playing.
    if (!clip || (source.isPlaying() && source.clip() == clip)) return false;
    source.FadeOut(fadeOut);  // what played before dies away under the new clip
    source.SetClip(std::move(clip));
    source.SetLoop(true);
    source.Play(fadeIn);
    return true;
}

void SoundMgr::PlayMusic(const std::string& name) {
    EnsureSources();
    PlayLooping(*bgSource_, name, kMusicFade, kMusicFade);
}

void SoundMgr::StopMusic() {
    if (bgSource_) bgSource_->FadeOut(kMusicFade);
}

void SoundMgr::PlaySound(const std::string& name) {
    const double now = engine::Time::time();
    // A hair of slack: 0.1 s of summed 1/60 s frames must count as 0.1 s.
    if (const auto it = playRecord.find(name); it != playRecord.end() && now - it->second < playCD - 1e-5) return;
    // Recorded before the clip is loaded, so a name without a clip is also looked up at most once
    // per playCD.
    playRecord[name] = now;
    auto clip = LocalAssetMgr::Instance().Load_Music(name);
    if (!clip) return;
    EnsureSources();
    soundSource_->PlayOneShot(clip, 1.0f);
    ++playedCount_;
}

void SoundMgr::StartLoop(const std::string& name) {
    EnsureSources();
    if (PlayLooping(*loopSource_, name, 0.0f, kLoopFade)) ++playedCount_;
}

void SoundMgr::StopLoop() {
    if (loopSource_) loopSource_->FadeOut(kLoopFade);
}
