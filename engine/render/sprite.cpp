// Sprites and the atlas reader.
#include "engine/render/sprite.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"

namespace engine {

// Describes sprites as pixel rectangles on a shared texture and loads named sets of them from an
// image with a JSON description beside it. Load fills an atlas once and caches it by the path
// given; GetSprite then looks names up in it. Failures are logged instead of thrown to the caller:
// an unknown name gives the shared missing sprite. Rectangles are measured from the bottom of the
// texture, and Uv turns them into texture coordinates.
Sprite::Sprite(std::string name_, std::shared_ptr<Texture> texture_, Rect rect_, Vector4 border_, Vector2 pivot_)
    : name(std::move(name_)), texture(std::move(texture_)), rect(rect_), border(border_), pivot(pivot_) {}

// The texture must not be null; its size and name are read before the pointer is moved into the
// sprite.
std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, std::string name) {
    const Rect rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    if (name.empty()) name = texture->name();
    return std::make_shared<Sprite>(std::move(name), std::move(texture), rect);
}

std::shared_ptr<Sprite> Sprite::Missing() {
    static const std::shared_ptr<Sprite> missing = FromTexture(Texture::Missing(), "missing");
    return missing;
}

// Maps a fraction of the sprite to texture coordinates: x 64, width 32 on a texture 256 wide puts
// fx 0.5 at 80 / 256 = 0.3125. Without a usable texture size the fractions come back unchanged,
// which avoids dividing by zero.
Vector2 Sprite::Uv(float fx, float fy) const {
    if (!texture || texture->width() == 0 || texture->height() == 0) return {fx, fy};
    return {(rect.x + rect.width * fx) / texture->width(), (rect.y + rect.height * fy) / texture->height()};
}

namespace {

std::unordered_map<std::string, std::shared_ptr<SpriteAtlas>>& AtlasCache() {
    static std::unordered_map<std::string, std::shared_ptr<SpriteAtlas>> cache;
    return cache;
}

// PATH or PATH.png → PATH.
std::string Stem(const std::string& path) {
    std::string stem = path;
    // The size test keeps a bare ".png" from becoming an empty stem.
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".png") == 0) stem.resize(stem.size() - 4);
    return stem;
}

}  // namespace

void SpriteAtlas::Prefetch(const std::string& path) {
    // An atlas already in the cache has its texture, so nothing is requested.
    if (!AtlasCache().count(path)) Texture::Prefetch(Stem(path) + ".png");
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Load(const std::string& path) {
    auto& cache = AtlasCache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->name_ = path;
    const std::string stem = Stem(path);
    atlas->texture_ = Texture::Load(stem + ".png");
    const std::string jsonPath = stem + ".json";
    std::ifstream in(jsonPath);
    if (!in) {
        Log::Error("sprite atlas {} has no description {}; its sprites show as placeholders", path, jsonPath);
    } else {
        try {
            const nlohmann::json doc = nlohmann::json::parse(in);
            // Used to flip rows: in an image 256 high, y 10 and h 40 give a bottom edge at 206. A
            // placeholder texture uses 0 instead, as its height is not the real image's.
            const float imageHeight = static_cast<float>(atlas->texture_->height());
            // at() and get() throw on a missing key or wrong type; sprites stored before the bad
            // entry remain usable.
            for (const auto& entry : doc.at("sprites")) {
                const std::string name = entry.at("name").get<std::string>();
                const float x = entry.at("x").get<float>();
                const float y = entry.at("y").get<float>();
                const float w = entry.at("w").get<float>();
                const float h = entry.at("h").get<float>();
                Vector4 border(0);
                if (entry.contains("border"))
                    for (int i = 0; i < 4; ++i) border[i] = entry["border"].at(i).get<float>();
                Vector2 pivot(0.5f, 0.5f);
                if (entry.contains("pivot"))
                    pivot = {entry["pivot"].at(0).get<float>(), entry["pivot"].at(1).get<float>()};
                // The description counts rows from the top; textures from the bottom.
                const Rect rect{x, atlas->texture_->isPlaceholder() ? 0 : imageHeight - y - h, w, h};
                // A repeated name replaces the earlier sprite.
                atlas->sprites_[name] = std::make_shared<Sprite>(name, atlas->texture_, rect, border, pivot);
            }
        } catch (const std::exception& e) {
            Log::Error("sprite atlas {}: {} is malformed ({}); its sprites show as placeholders", path, jsonPath,
                       e.what());
        }
    }
    // Failed loads are cached as well, so a broken atlas is not read and reported again on the
    // next request.
    cache.emplace(path, atlas);
    return atlas;
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& spriteName) {
    if (auto it = sprites_.find(spriteName); it != sprites_.end()) return it->second;
    // The lookup inserts false for a new name, so each missing sprite is logged once per atlas.
    if (!reportedMissing_[spriteName])
        Log::Error("sprite {} is not in atlas {}; showing the magenta placeholder", spriteName, name_);
    reportedMissing_[spriteName] = true;
    return Sprite::Missing();
}

std::vector<std::string> SpriteAtlas::SpriteNames() const {
    std::vector<std::string> names;
    for (const auto& entry : sprites_) names.push_back(entry.first);
    // Sorted, so callers do not depend on the map's order.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace engine
