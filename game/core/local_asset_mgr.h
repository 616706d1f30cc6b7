// Turns names into resource paths and loads them, logging a fixed message when something is
// missing. It holds no cache of its own (engine::Resources caches).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/ui/graphic.h"
#include "game/core/singleton.h"

class LocalAssetMgr : public Singleton<LocalAssetMgr> {
public:
    static constexpr const char* basic_ui = "ui/";
    static constexpr const char* basic_refdata = "refdata/";
    static constexpr const char* basic_music = "Sound/";

    /// The table text "refdata/" + name; the callback gets the result in every case, null included.
    void Load_RefData(const std::string& name, const std::function<void(std::shared_ptr<engine::TextAsset>)>& callback);
    /// The window template "ui/Win_" + name.
    std::shared_ptr<engine::Template> Load_UI(const std::string& name);
    /// The template "Prefab/" + name; a miss is logged only when log is true.
    std::shared_ptr<engine::Template> Load_Prefab(const std::string& name, bool log);
    /// The shared UI template "ui/Prefab/" + name.
    std::shared_ptr<engine::Template> Load_UIPrefab(const std::string& name);
    /// The sound clip "Sound/" + name.
    std::shared_ptr<engine::AudioClip> Load_Music(const std::string& name);
    /// The text pathName + "/" + name; a miss is logged only when tip is true.
    std::shared_ptr<engine::TextAsset> LoadFile(const std::string& pathName, const std::string& name, bool tip);

    /// The resource path + "/" + name of type T. A sprite is the one of that name in the atlas
    /// at path ("Atlas/UI" + "soundOn").
    template <typename T>
    std::shared_ptr<T> Load_Asset(const std::string& path, const std::string& name) {
        const std::string full = path + "/" + name;
        std::shared_ptr<T> result;
        if constexpr (std::is_same_v<T, engine::Sprite>) {
            result = engine::ui::LoadSprite(path, name);
        } else {
            result = engine::Resources::Load<T>(full);
        }
        if (!result) engine::Log::ErrorOnce("Failed Load_Asset from " + full);
        return result;
    }
};
