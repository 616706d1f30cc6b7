// Audio as resources and template components: clips load by path ("Sound/Click" → .wav/.ogg),
// and "AudioSource" is readable from templates.
#pragma once

namespace engine {

/// Register the AudioClip loader and the AudioSource component; safe to call repeatedly.
void RegisterAudioAssets();

}  // namespace engine
