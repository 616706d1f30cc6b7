#include "engine/audio/audio_registry.h"

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/audio/audio_source.h"

namespace engine {

void RegisterAudioAssets() {
    static bool done = false;
    if (done) return;
    done = true;
    Resources::RegisterLoader<AudioClip>({".wav", ".ogg"}, [](const std::filesystem::path& file, std::string_view) {
        return AudioClip::LoadFromFile(file.string());
    });
    // {"type": "AudioSource", "clip": "Sound/Sound1007", "loop": true, "volume": 0.8, "mute": false,
    //  "playOnAwake": false}
    ComponentRegistry::Register<AudioSource>("AudioSource", [](AudioSource& s, const nlohmann::json& j, TemplateContext&) {
        s.SetLoop(json_read::Bool(j, "loop", false));
        s.SetVolume(json_read::Float(j, "volume", 1.0f));
        s.SetMute(json_read::Bool(j, "mute", false));
        s.SetPlayOnAwake(json_read::Bool(j, "playOnAwake", true));
        const std::string clip = json_read::String(j, "clip");
        if (!clip.empty()) s.SetClip(Resources::Load<AudioClip>(clip));
    });
}

}  // namespace engine
