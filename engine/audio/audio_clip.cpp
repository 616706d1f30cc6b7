// Clips: a WAV or OGG file decoded once into the mixer's format; freeing the last owner frees the samples
// (and stops any channel still playing them).
#include <SDL_mixer.h>

#include <filesystem>
#include <system_error>

#include "engine/audio/audio.h"
#include "engine/base/log.h"

namespace engine {

AudioClip::AudioClip(std::string path, Mix_Chunk* chunk)
    : path_(std::move(path)), name_(std::filesystem::path(path_).stem().string()), chunk_(chunk), length_(0.0f) {
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (chunk_ != nullptr && Mix_QuerySpec(&frequency, &format, &channels) != 0 && frequency > 0 && channels > 0) {
        const int bytesPerFrame = SDL_AUDIO_BITSIZE(format) / 8 * channels;
        length_ = static_cast<float>(chunk_->alen) / static_cast<float>(bytesPerFrame * frequency);
    }
}

AudioClip::~AudioClip() {
    Mix_FreeChunk(chunk_);
}

std::shared_ptr<AudioClip> AudioClip::LoadFromFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        Log::Error("audio clip {} not found; it won't play", path);
        return nullptr;
    }
    Audio::Init();
    if (!Audio::IsOpen()) return std::shared_ptr<AudioClip>(new AudioClip(path, nullptr));

    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk == nullptr) {
        Log::Error("audio clip {} can't be decoded ({}); it won't play", path, Mix_GetError());
        return nullptr;
    }
    return std::shared_ptr<AudioClip>(new AudioClip(path, chunk));
}

}  // namespace engine
