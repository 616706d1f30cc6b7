// Resources by path: "refdata/shop", "Role/Doll3002", "Sound/Click". A path has no extension;
// each resource type registers the file extensions it loads from and a loader. Loaded resources
// are cached by (type, path) until UnloadUnusedAssets finds nothing else holding them.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

/// A text resource (tables, doll data).
struct TextAsset {
    std::string name;  ///< the resource path it was loaded from
    std::string text;
};

class Resources {
public:
    /// Folder that resource paths are relative to (the build's assets folder by default).
    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& root();

    /// The cached or freshly loaded resource, or null when no file holds it (nothing is logged:
    /// the game's loaders log their own texts) or its loader fails (the loader logs why).
    template <typename T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::static_pointer_cast<T>(LoadErased(typeid(T), path));
    }

    /// A loader turns a file into a resource; it logs and returns null on bad content.
    using ErasedLoader = std::function<std::shared_ptr<void>(const std::filesystem::path& file, std::string_view path)>;
    template <typename T>
    static void RegisterLoader(std::vector<std::string> extensions,
                               std::function<std::shared_ptr<T>(const std::filesystem::path&, std::string_view)> load) {
        RegisterErased(typeid(T), std::move(extensions),
                       [load = std::move(load)](const std::filesystem::path& f,
                                                std::string_view p) -> std::shared_ptr<void> { return load(f, p); });
    }

    /// The file that holds path for a type, trying its extensions in order.
    template <typename T>
    static std::optional<std::filesystem::path> Resolve(std::string_view path) {
        return ResolveErased(typeid(T), path);
    }

    /// Drop cached resources that nothing outside the cache holds. Returns how many went.
    static std::size_t UnloadUnusedAssets();
    static std::size_t CachedCount();

private:
    static std::shared_ptr<void> LoadErased(std::type_index type, std::string_view path);
    static void RegisterErased(std::type_index type, std::vector<std::string> extensions, ErasedLoader load);
    static std::optional<std::filesystem::path> ResolveErased(std::type_index type, std::string_view path);
};

/// Makes sure the built-in loaders (text, templates) are registered; safe to call repeatedly.
void RegisterBuiltinLoaders();

/// Reads a whole file; nullopt when it can't be read.
std::optional<std::string> ReadFileText(const std::filesystem::path& file);

}  // namespace engine
