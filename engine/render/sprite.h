// Sprites: a rectangle of a texture with nine-slice borders and a pivot, and atlases that hold
// many sprites of one picture. An atlas is a PNG with a JSON file of the same name beside it:
//   {"sprites": [{"name": "soundOn", "x": 0, "y": 0, "w": 64, "h": 64,
//                 "border": [l, b, r, t], "pivot": [0.5, 0.5]}, ...]}
// where x, y is the sprite's top-left corner in image pixels (as packers write it) and border,
// pivot are optional. A missing atlas or sprite is the magenta placeholder with one error line.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/math.h"
#include "engine/render/texture.h"

namespace engine {

class Sprite {
public:
    Sprite() = default;
    Sprite(std::string name, std::shared_ptr<Texture> texture, Rect rect, Vector4 border = Vector4(0),
           Vector2 pivot = {0.5f, 0.5f});
    /// A sprite covering a whole texture.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture, std::string name = {});
    /// The magenta stand-in for a sprite that could not be found.
    static std::shared_ptr<Sprite> Missing();

    std::string name;
    std::shared_ptr<Texture> texture;
    Rect rect;          ///< texels, origin at the texture's lower left
    Vector4 border{0};  ///< nine-slice borders in texels: left, bottom, right, top
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;

    Vector2 size() const { return {rect.width, rect.height}; }
    bool isPlaceholder() const { return texture && texture->isPlaceholder(); }
    /// Texture coordinates of a point given as a fraction of the sprite's rectangle.
    Vector2 Uv(float fx, float fy) const;
};

class SpriteAtlas {
public:
    /// Load PATH.png with PATH.json (PATH may end in .png or not), cached by path.
    static std::shared_ptr<SpriteAtlas> Load(const std::string& path);
    /// Start decoding the atlas's picture ahead of its Load (Texture::Prefetch).
    static void Prefetch(const std::string& path);

    const std::string& name() const { return name_; }
    /// The named sprite, or the placeholder with one error line per missing name.
    std::shared_ptr<Sprite> GetSprite(const std::string& spriteName);
    bool Has(const std::string& spriteName) const { return sprites_.count(spriteName) != 0; }
    std::vector<std::string> SpriteNames() const;
    const std::shared_ptr<Texture>& texture() const { return texture_; }

private:
    std::string name_;
    std::shared_ptr<Texture> texture_;
    std::unordered_map<std::string, std::shared_ptr<Sprite>> sprites_;
    std::unordered_map<std::string, bool> reportedMissing_;
};

}  // namespace engine
