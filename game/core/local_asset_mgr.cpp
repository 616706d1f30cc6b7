/*
 * Builds a resource path from a fixed prefix and a name, loads it through the engine's resources
 * and hands back the shared pointer. A miss comes back as null, so callers must test the result;
 * logging it is optional in Load_Prefab and LoadFile.
 */
#include "game/core/local_asset_mgr.h"

// The callback is run before this returns, so anything it captures by reference need only live
// through the call. An empty callback is allowed.
void LocalAssetMgr::Load_RefData(const std::string& name,
                                 const std::function<void(std::shared_ptr<engine::TextAsset>)>& callback) {
    const std::string path = std::string(basic_refdata) + name;
    auto text = engine::Resources::Load<engine::TextAsset>(path);
    if (!text) engine::Log::Error("Failed Load_RefData from " + path);
    if (callback) callback(text);
}

std::shared_ptr<engine::Template> LocalAssetMgr::Load_UI(const std::string& name) {
    const std::string path = std::string(basic_ui) + "Win_" + name;
    auto t = engine::Resources::Load<engine::Template>(path);
    if (!t) engine::Log::Error("Failed UIPrb_Local from " + path);
    return t;
}

// With log false the null result is the only sign of a miss, which suits a caller that is merely
// probing for a template.
std::shared_ptr<engine::Template> LocalAssetMgr::Load_Prefab(const std::string& name, bool log) {
    const std::string path = "Prefab/" + name;
    auto t = engine::Resources::Load<engine::Template>(path);
    if (!t && log) engine::Log::Error("Failed Load_UIPrefab from " + path);
    return t;
}

std::shared_ptr<engine::Template> LocalAssetMgr::Load_UIPrefab(const std::string& name) {
    const std::string path = std::string(basic_ui) + "Prefab/" + name;
    auto t = engine::Resources::Load<engine::Template>(path);
    if (!t) engine::Log::Error("Failed Load_UIPrefab from " + path);
    return t;
}

std::shared_ptr<engine::AudioClip> LocalAssetMgr::Load_Music(const std::string& name) {
    const std::string path = std::string(basic_music) + name;
    auto clip = engine::Resources::Load<engine::AudioClip>(path);
    if (!clip) engine::Log::Error("Failed Load_Music from " + path);
    return clip;
}

// RoleDataMgr passes tip as false because it logs its own error, which also covers a file that is
// present but empty.
std::shared_ptr<engine::TextAsset> LocalAssetMgr::LoadFile(const std::string& pathName, const std::string& name,
                                                           bool tip) {
    const std::string path = pathName + "/" + name;
    auto text = engine::Resources::Load<engine::TextAsset>(path);
    if (!text && tip) engine::Log::Error("Failed LoadFile from " + path);
    return text;
}
