/*
 * Makes audio usable from data: it registers a loader for sound files and a settings reader for
 * the AudioSource component. When a template is instantiated, the reader applies the plain fields
 * through a table of setters, then loads the clip by its resource path and hands it to the source.
 */
#include "engine/audio/audio_registry.h"

#include "engine/assets/field_table.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_source.h"

namespace engine {

// The flag makes repeated calls harmless: the loader and the component are registered once per
// run.
void RegisterAudioAssets() {
    static bool done = false;
    if (done) return;
    done = true;
    Resources::RegisterLoader<AudioClip>({".wav", ".ogg"}, [](const std::filesystem::path& file, std::string_view) {
        return AudioClip::LoadFromFile(file.string());
    });
    // {"type": "AudioSource", "clip": "Sound/Sound1007", "loop": true, "volume": 0.8, "mute": false,
    //  "playOnAwake": false}
    static const FieldTable<AudioSource> kSource = {
        {"loop", &AudioSource::SetLoop, false},
        {"volume", &AudioSource::SetVolume, 1.0f},
        {"mute", &AudioSource::SetMute, false},
        {"playOnAwake", &AudioSource::SetPlayOnAwake, true},
    };
    // The reader captures nothing; it can use kSource on later calls because the table is static.
    ComponentRegistry::Register<AudioSource>("AudioSource",
                                             [](AudioSource& s, const nlohmann::json& j, TemplateContext& ctx) {
                                                 // Bound to this component, so a bad value is
                                                 // reported under "AudioSource" and its key.
                                                 const ValueReader values = ctx.Values();
                                                 kSource.Read(s, j, values);
                                                 // Kept out of the table because the text must first
                                                 // be loaded into a clip. An absent or non-text value
                                                 // comes back empty, and SetClip is then not called.
                                                 const std::string clip = values.String(j, "clip");
                                                 if (!clip.empty()) s.SetClip(Resources::Load<AudioClip>(clip));
                                             });
}

}  // namespace engine
