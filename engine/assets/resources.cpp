/*
 * Turns a resource type and an extensionless path into a shared object, using a table of loaders
 * per type and a cache, both kept in one process-wide state. A load makes sure the built-in
 * loaders exist, asks the cache, then looks for a file under the root and hands it to the type's
 * loader. Successful results stay cached until an unload pass finds no other owner or the root
 * changes.
 */
#include "engine/assets/resources.h"

#include <fstream>
#include <map>
#include <sstream>

#include "engine/assets/template.h"

namespace engine {
namespace {

struct LoaderEntry {
    std::vector<std::string> extensions;
    Resources::ErasedLoader load;
};

struct ResourceState {
    std::filesystem::path root = "assets";
    std::map<std::type_index, LoaderEntry> loaders;
    // The type is part of the key, so one path can be cached both as a TextAsset and as a
    // Template.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>, std::less<>> cache;
};

ResourceState& S() {
    static ResourceState s;
    return s;
}

// A path stays inside the resources root: no absolute paths, no "..".
bool SafeRelative(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    const std::filesystem::path p(path);
    // Whole path parts are compared: "a..b" passes, while "a/../b" is refused.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

}  // namespace

void Resources::SetRoot(std::filesystem::path root) {
    S().root = std::move(root);
    // Keys don't include the root, so old entries would otherwise answer for files under the new
    // one.
    S().cache.clear();
}

const std::filesystem::path& Resources::root() {
    return S().root;
}

void Resources::RegisterErased(std::type_index type, std::vector<std::string> extensions, ErasedLoader load) {
    S().loaders[type] = LoaderEntry{std::move(extensions), std::move(load)};
}

std::optional<std::filesystem::path> Resources::ResolveErased(std::type_index type, std::string_view path) {
    RegisterBuiltinLoaders();
    const auto it = S().loaders.find(type);
    if (it == S().loaders.end() || !SafeRelative(path)) return std::nullopt;
    for (const std::string& ext : it->second.extensions) {
        std::filesystem::path file = S().root / (std::string(path) + ext);
        std::error_code ec;
        // With an error code the check doesn't throw; a file that can't be examined counts as
        // absent.
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}

std::shared_ptr<void> Resources::LoadErased(std::type_index type, std::string_view path) {
    RegisterBuiltinLoaders();
    ResourceState& s = S();
    const auto key = std::make_pair(type, std::string(path));
    if (const auto cached = s.cache.find(key); cached != s.cache.end()) return cached->second;
    const auto file = ResolveErased(type, path);
    if (!file) return nullptr;
    std::shared_ptr<void> loaded = s.loaders.at(type).load(*file, path);
    // Failures aren't cached, so the next load tries the file again.
    if (loaded) s.cache.emplace(key, loaded);
    return loaded;
}

std::size_t Resources::UnloadUnusedAssets() {
    std::size_t dropped = 0;
    for (auto it = S().cache.begin(); it != S().cache.end();) {
        // A count of 1 is the cache's own reference.
        if (it->second.use_count() == 1) {
            it = S().cache.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    return dropped;
}

std::size_t Resources::CachedCount() {
    return S().cache.size();
}

std::optional<std::string> ReadFileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

void RegisterBuiltinLoaders() {
    // Registering just once keeps later loads from replacing a loader registered since.
    static bool done = false;
    if (done) return;
    done = true;
    Resources::RegisterLoader<TextAsset>(
        {".txt", ".json", ".tsv", ".csv", ".bytes", ""},
        [](const std::filesystem::path& file, std::string_view path) -> std::shared_ptr<TextAsset> {
            auto text = ReadFileText(file);
            if (!text) return nullptr;
            return std::make_shared<TextAsset>(TextAsset{std::string(path), std::move(*text)});
        });
    Resources::RegisterLoader<Template>({".json"}, [](const std::filesystem::path& file, std::string_view path) {
        return Template::Parse(ReadFileText(file).value_or(""), std::string(path), file.string());
    });
}

}  // namespace engine
