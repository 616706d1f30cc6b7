// Mixer channels as sources use them. A voice is one play of a clip on one channel; a ticket tells it
// apart from later plays that reuse the channel, so a source never mistakes another sound for its own.
#pragma once

#include <cstdint>

struct Mix_Chunk;

namespace engine::audio_local {

struct Voice {
    int channel = -1;
    std::uint64_t ticket = 0;
};

/// Which mixer channel group a voice joins. When every channel is busy the oldest one-shot gives way;
/// a source's own clip (a looping roar, music) is never cut off for another sound.
enum class VoiceKind { Main, OneShot };

/// Start a chunk at `volume` (0..1), rising from silence over fadeInSeconds when that is above 0. An
/// invalid voice when the mixer is closed or every channel holds a main sound.
Voice StartVoice(Mix_Chunk* chunk, bool loop, float volume, VoiceKind kind, float fadeInSeconds = 0.0f);
bool IsVoicePlaying(const Voice& voice);
void StopVoice(const Voice& voice);
/// The voice falls to silence over `seconds` and then stops by itself (at once for 0 or less).
void FadeOutVoice(const Voice& voice, float seconds);
void SetVoiceVolume(const Voice& voice, float volume);

}  // namespace engine::audio_local
