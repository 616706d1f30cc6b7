// AudioSource: the source's own voice and its one-shot voices on the shared mixer channels.
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/scene/game_object.h"

namespace engine {

using audio_local::IsVoicePlaying;

AudioSource::~AudioSource() {
    StopAll();
}

// Setting the clip it already has changes nothing, so a running clip isn't cut. Otherwise the
// voice stops while clip_ still holds the chunk it plays, and only then is the old clip let go.
// The new clip waits for a Play.
void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    audio_local::StopVoice(voice_);
    voice_ = {};
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume();
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    ApplyVolume();
}

void AudioSource::ApplyVolume() {
    // Each one-shot keeps its own scale: at volume 0.5 a shot started with scale 0.8 is set to
    // 0.4, and muting sets them all to 0.
    audio_local::SetVoiceVolume(voice_, EffectiveVolume());
    for (const OneShot& shot : oneShots_) audio_local::SetVoiceVolume(shot.voice, EffectiveVolume() * shot.volumeScale);
}

bool AudioSource::CanPlay() {
    if (isActiveAndEnabled()) return true;
    // One warning per enabling: OnEnable clears the flag, so a Play repeated every frame on a
    // disabled source doesn't flood the log.
    if (!warnedInactive_) {
        warnedInactive_ = true;
        Log::Warning("AudioSource on {} is disabled or inactive; it plays nothing",
                     gameObject() ? gameObject()->name() : std::string("no object"));
    }
    return false;
}

void AudioSource::Play(float fadeInSeconds) {
    if (!clip_ || !CanPlay()) return;
    Audio::Init();
    // Only the source's own voice is stopped. Voices handed to fading_ sound on beneath the new
    // one.
    audio_local::StopVoice(voice_);
    voice_ =
        audio_local::StartVoice(clip_->chunk(), loop_, EffectiveVolume(), audio_local::VoiceKind::Main, fadeInSeconds);
}

void AudioSource::FadeOut(float seconds) {
    // Ended fades are dropped first, so only those still audible count towards the limit.
    std::erase_if(fading_, [](const audio_local::Voice& voice) { return !IsVoicePlaying(voice); });
    if (!IsVoicePlaying(voice_)) return;
    if (fading_.size() >= kMaxFading) {  // quick changes would otherwise pile fading clips on every channel
        // New fades are appended, so the front is the oldest: with two still fading, a third cuts
        // the first.
        audio_local::StopVoice(fading_.front());
        fading_.erase(fading_.begin());
    }
    audio_local::FadeOutVoice(voice_, seconds);
    if (seconds > 0.0f) fading_.push_back(voice_);
    // Forgetting the voice keeps a later Play or SetClip from stopping the fade through voice_.
    voice_ = {};
}

int AudioSource::fadingClips() const {
    return static_cast<int>(std::count_if(fading_.begin(), fading_.end(), IsVoicePlaying));
}

void AudioSource::Stop() {
    StopAll();
}

void AudioSource::StopAll() {
    audio_local::StopVoice(voice_);
    voice_ = {};
    // Voices stop before clear() releases the clips that the one-shots keep alive.
    for (const OneShot& shot : oneShots_) audio_local::StopVoice(shot.voice);
    oneShots_.clear();
    for (const audio_local::Voice& voice : fading_) audio_local::StopVoice(voice);
    fading_.clear();
}

bool AudioSource::isPlaying() const {
    return IsVoicePlaying(voice_);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!clip) {
        Log::Warning("AudioSource on {}: PlayOneShot without a clip; nothing played",
                     gameObject() ? gameObject()->name() : std::string("no object"));
        return;
    }
    if (!CanPlay()) return;
    Audio::Init();
    // Finished one-shots let go of their clips here, so the list stays as long as what is audible.
    std::erase_if(oneShots_, [](const OneShot& shot) { return !IsVoicePlaying(shot.voice); });
    // A negative scale counts as silence. There is no upper limit here: scale 2 at volume 0.5 asks
    // for 1.0.
    const float scale = std::max(volumeScale, 0.0f);
    const audio_local::Voice voice =
        audio_local::StartVoice(clip->chunk(), false, EffectiveVolume() * scale, audio_local::VoiceKind::OneShot);
    if (voice.channel >= 0) oneShots_.push_back({voice, clip, scale});
}

// Counts instead of taking the size, because ended shots stay in the list until the next
// PlayOneShot.
int AudioSource::playingOneShots() const {
    return static_cast<int>(std::count_if(oneShots_.begin(), oneShots_.end(),
                                          [](const OneShot& shot) { return IsVoicePlaying(shot.voice); }));
}

void AudioSource::OnEnable() {
    warnedInactive_ = false;
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
    StopAll();
}

}  // namespace engine
