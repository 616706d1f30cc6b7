// The audio device and the sound clips played on it, over SDL2_mixer. Audio::Init opens the device
// once; without a usable device the mixer runs on SDL's silent driver, so everything still works
// unheard and the run only logs one warning. Clips are decoded into memory when loaded and freed
// with their last owner.
#pragma once

#include <memory>
#include <string>

struct Mix_Chunk;

namespace engine {

class Audio {
public:
    /// Open the device: 44.1 kHz stereo, Channels() mixer channels. Calling it again does nothing.
    /// A missing or unusable device falls back to silence with one warning (for the whole run).
    static void Init();
    /// Stop every sound and close the device. Loaded clips stay valid; Init may be called again.
    static void Shutdown();
    /// The mixer is running (heard or silent).
    static bool IsOpen();
    /// The mixer plays to a real device; false when silent.
    static bool IsAudible();
    /// Mixer channels, i.e. how many sounds can play at once (32).
    static int Channels();
    /// Channels that are playing right now, over every source.
    static int PlayingChannels();
};

/// A sound decoded into memory (WAV or OGG). Shared by every source that plays it.
class AudioClip {
public:
    /// Decode a WAV or OGG file. Null, with one error line naming the path, when the file is missing
    /// or can't be decoded. Opens the audio device first if nobody has yet.
    static std::shared_ptr<AudioClip> LoadFromFile(const std::string& path);

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    /// The file name without folder or extension ("Sound/Click.wav" → "Click").
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    /// Seconds of sound.
    float length() const { return length_; }

    /// The decoded samples, for the sources that play the clip. Null only when the mixer could not
    /// be opened at all (not even silently); such a clip plays nothing.
    Mix_Chunk* chunk() const { return chunk_; }

private:
    AudioClip(std::string path, Mix_Chunk* chunk);

    std::string path_;
    std::string name_;
    Mix_Chunk* chunk_;
    float length_;
};

}  // namespace engine
