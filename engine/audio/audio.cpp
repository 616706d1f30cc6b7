// The audio device: opening it (with the silent fallback), the mixer channels and the tickets that
// tell one play on a channel from the next.
#include "engine/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/audio_local.h"
#include "engine/base/log.h"

namespace engine {
namespace {

constexpr int kFrequency = 44100;
constexpr int kDeviceChannels = 2;
constexpr int kBufferFrames = 1024;
// Enough for the overlapping shots of a fast weapon, the hits and the interface at once.
constexpr int kMixerChannels = 32;
constexpr int kOneShotGroup = 1;

struct DeviceState {
    bool open = false;
    bool audible = false;
    bool warnedSilent = false;    // the one warning of a run without sound
    bool warnedChannels = false;  // the one warning of a run that ran out of channels
    std::uint64_t nextTicket = 1;
    std::vector<std::uint64_t> channelTickets;  // ticket of the latest voice started on each channel
};

DeviceState& State() {
    static DeviceState state;
    return state;
}

// SDL converts whatever the device wants to this exact format, so decoded clips stay valid when the
// device is closed and opened again.
bool OpenMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudioDevice(kFrequency, AUDIO_S16SYS, kDeviceChannels, kBufferFrames, nullptr, 0) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

int ToMixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

void Audio::Init() {
    DeviceState& s = State();
    if (s.open) return;

    s.audible = OpenMixer();
    if (!s.audible) {
        const std::string reason = SDL_GetError();
        // The dummy driver consumes sound in real time, so clips play (and finish) exactly as they
        // would on a device; the game cannot tell it is not being heard.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        const bool silent = OpenMixer();
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!s.warnedSilent) {
            s.warnedSilent = true;
            Log::Warning("no audio device ({}); the game runs without sound", reason);
        }
        if (!silent) return;  // not even the silent driver: clips load without samples, nothing plays
    }

    const int decoders = Mix_Init(MIX_INIT_OGG);
    if ((decoders & MIX_INIT_OGG) == 0)
        Log::Warning("audio: no OGG decoder ({}); OGG clips won't load", Mix_GetError());

    Mix_AllocateChannels(kMixerChannels);
    Mix_ReserveChannels(0);
    s.channelTickets.assign(kMixerChannels, 0);
    s.open = true;
}

void Audio::Shutdown() {
    DeviceState& s = State();
    if (!s.open) return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.channelTickets.clear();  // every voice a source still holds now reads as stopped
    s.open = false;
    s.audible = false;
}

bool Audio::IsOpen() {
    return State().open;
}

bool Audio::IsAudible() {
    return State().open && State().audible;
}

int Audio::Channels() {
    return kMixerChannels;
}

int Audio::PlayingChannels() {
    return State().open ? Mix_Playing(-1) : 0;
}

namespace audio_local {

Voice StartVoice(Mix_Chunk* chunk, bool loop, float volume, VoiceKind kind, float fadeInSeconds) {
    DeviceState& s = State();
    if (!s.open || chunk == nullptr) return {};

    // The channel is chosen first so its volume is set before the sound starts: a fade-in rises to the
    // volume the channel has when it begins.
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0) {
        channel = Mix_GroupOldest(kOneShotGroup);
        if (channel >= 0) Mix_HaltChannel(channel);
    }
    if (channel < 0 || channel >= static_cast<int>(s.channelTickets.size())) {
        if (!s.warnedChannels) {
            s.warnedChannels = true;
            Log::Warning("audio: all {} channels hold looping or source sounds; a sound was dropped", kMixerChannels);
        }
        return {};
    }
    Mix_Volume(channel, ToMixerVolume(volume));
    Mix_GroupChannel(channel, kind == VoiceKind::OneShot ? kOneShotGroup : -1);
    const int loops = loop ? -1 : 0;
    const int fadeMs = static_cast<int>(std::lround(std::max(fadeInSeconds, 0.0f) * 1000.0f));
    const int started =
        fadeMs > 0 ? Mix_FadeInChannel(channel, chunk, loops, fadeMs) : Mix_PlayChannel(channel, chunk, loops);
    if (started < 0) return {};
    const Voice voice{channel, s.nextTicket++};
    s.channelTickets[channel] = voice.ticket;
    return voice;
}

namespace {

bool Owns(const Voice& voice) {
    const DeviceState& s = State();
    return s.open && voice.channel >= 0 && voice.channel < static_cast<int>(s.channelTickets.size()) &&
           s.channelTickets[voice.channel] == voice.ticket;
}

}  // namespace

bool IsVoicePlaying(const Voice& voice) {
    return Owns(voice) && Mix_Playing(voice.channel) != 0;
}

void StopVoice(const Voice& voice) {
    if (Owns(voice)) Mix_HaltChannel(voice.channel);
}

void FadeOutVoice(const Voice& voice, float seconds) {
    if (!Owns(voice)) return;
    const int ms = static_cast<int>(std::lround(seconds * 1000.0f));
    if (ms > 0) {
        Mix_FadeOutChannel(voice.channel, ms);
    } else {
        Mix_HaltChannel(voice.channel);
    }
}

void SetVoiceVolume(const Voice& voice, float volume) {
    if (Owns(voice)) Mix_Volume(voice.channel, ToMixerVolume(volume));
}

}  // namespace audio_local
}  // namespace engine
