// Plays named clips: looping background music, overlapping one-shot effects that are not repeated
// within playCD seconds (a blocked effect is dropped, not delayed), and the held loop of a running
// stream. Music crossfades when it changes and goes on untouched when asked for again; a held loop
// fades out when let go, so neither ends with a click.
#pragma once

#include <map>
#include <string>

#include "engine/audio/audio_source.h"
#include "game/core/singleton.h"

class SoundMgr : public SingletonComponent<SoundMgr> {
public:
    void Start() override { EnsureSources(); }
    bool wantsUpdate() const override { return false; }

    /// "Sound/" + name as the looping music, if it exists. The same music already playing goes on;
    /// other music crossfades into it over kMusicFade seconds.
    void PlayMusic(const std::string& name);
    /// The music fades out over kMusicFade seconds.
    void StopMusic();
    /// "Sound/" + name once, unless the same name played less than playCD seconds ago.
    void PlaySound(const std::string& name);
    /// "Sound/" + name repeated end to end until StopLoop (a held stream). The same loop already
    /// playing goes on; another one replaces it.
    void StartLoop(const std::string& name);
    /// The held loop fades out over kLoopFade seconds; nothing when none plays.
    void StopLoop();

    static constexpr float kMusicFade = 1.0f;  ///< seconds of a music crossfade, start or stop
    static constexpr float kLoopFade = 0.15f;  ///< seconds a let-go loop takes to fall silent

    float playCD = 0.1f;  ///< seconds between two plays of the same effect
    engine::AudioSource* soundSource() const { return soundSource_.Get(); }
    engine::AudioSource* bgSource() const { return bgSource_.Get(); }
    engine::AudioSource* loopSource() const { return loopSource_.Get(); }
    /// Effects and held loops actually started (tests, reports).
    int playedCount() const { return playedCount_; }

private:
    void EnsureSources();
    /// Plays `name` as `source`'s looping clip unless it plays already; true when it started it.
    static bool PlayLooping(engine::AudioSource& source, const std::string& name, float fadeIn, float fadeOut);

    engine::Ref<engine::AudioSource> soundSource_;
    engine::Ref<engine::AudioSource> bgSource_;
    engine::Ref<engine::AudioSource> loopSource_;
    std::map<std::string, double> playRecord;
    int playedCount_ = 0;
};
