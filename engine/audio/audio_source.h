// AudioSource: the component that plays clips for its game object. Its own clip plays (and loops) one
// at a time; one-shots play on top of it and of each other, each on its own mixer channel. A clip that
// fades out lets go of the source at once and dies away on its own channel, so the next clip may
// start over it (a crossfade). Disabling the source or destroying it stops everything it plays.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_local.h"
#include "engine/scene/component.h"

namespace engine {

class AudioSource : public Behaviour {
public:
    AudioSource() = default;
    ~AudioSource() override;

    /// The source's own clip; may be null. Changing it stops the clip that was playing.
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    void SetClip(std::shared_ptr<AudioClip> clip);
    /// Repeat the clip until stopped. Read when Play starts the clip.
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    /// 0 (silent) to 1 (as recorded); clamped. Applies at once to everything playing, one-shots too.
    float volume() const { return volume_; }
    void SetVolume(float volume);
    /// Silences the source while keeping its sounds running (they go on unheard).
    bool mute() const { return mute_; }
    void SetMute(bool mute);
    /// Play the clip whenever the source becomes active and enabled.
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

    /// Start the clip from its beginning (restarting it if it was playing), rising from silence over
    /// fadeInSeconds when that is above 0. A source that is disabled or on an inactive object stays
    /// silent and says so once.
    void Play(float fadeInSeconds = 0.0f);
    /// Stop the clip and every one-shot of this source, fading ones too.
    void Stop();
    /// The clip falls to silence over `seconds` (a held loop let go without a click) and ends; from now
    /// on the source counts as not playing. One-shots play on. Of the clips still fading, the two
    /// latest go on; an older one is cut.
    void FadeOut(float seconds);
    /// The source's own clip is playing (one-shots and fading clips don't count).
    bool isPlaying() const;
    /// Clips of this source still fading out.
    int fadingClips() const;

    /// Play `clip` once at volumeScale × volume, overlapping the clip and earlier one-shots. Has no effect on
    /// the source's own clip.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
    /// One-shots of this source still playing.
    int playingOneShots() const;

    void OnEnable() override;
    void OnDisable() override;
    bool wantsUpdate() const override { return false; }

private:
    struct OneShot {
        audio_local::Voice voice;
        std::shared_ptr<AudioClip> clip;  // kept alive while it plays
        float volumeScale;
    };

    bool CanPlay();
    float EffectiveVolume() const { return mute_ ? 0.0f : volume_; }
    void ApplyVolume();
    void StopAll();

    std::shared_ptr<AudioClip> clip_;
    bool loop_ = false;
    float volume_ = 1.0f;
    bool mute_ = false;
    bool playOnAwake_ = true;
    bool warnedInactive_ = false;
    audio_local::Voice voice_;
    std::vector<OneShot> oneShots_;
    static constexpr std::size_t kMaxFading = 2;
    std::vector<audio_local::Voice> fading_;  // clips let go by FadeOut, until they end
};

}  // namespace engine
