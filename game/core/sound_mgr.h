// Plays named clips: looping background music, or overlapping one-shot effects that are not
// repeated within playCD seconds (a blocked effect is dropped, not delayed).
#pragma once

#include <map>
#include <string>

#include "engine/audio/audio_source.h"
#include "game/core/singleton.h"

class SoundMgr : public SingletonComponent<SoundMgr> {
public:
    void Start() override { EnsureSources(); }
    bool wantsUpdate() const override { return false; }

    /// "Sound/" + name as the looping music, if it exists.
    void PlayMusic(const std::string& name);
    /// "Sound/" + name once, unless the same name played less than playCD seconds ago.
    void PlaySound(const std::string& name);

    float playCD = 0.1f;  ///< seconds between two plays of the same effect
    engine::AudioSource* soundSource() const { return soundSource_.Get(); }
    engine::AudioSource* bgSource() const { return bgSource_.Get(); }
    /// Effects actually started (tests, reports).
    int playedCount() const { return playedCount_; }

private:
    void EnsureSources();
    engine::Ref<engine::AudioSource> soundSource_;
    engine::Ref<engine::AudioSource> bgSource_;
    std::map<std::string, double> playRecord;
    int playedCount_ = 0;
};
