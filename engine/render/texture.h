// Textures: RGBA8 pixels kept on the CPU and uploaded to GL when first bound (so scenes can be
// built before, or without, a GL context). Loaded files are cached by path; a file that cannot
// be read becomes the magenta placeholder with one error line naming the path.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Repeat, Clamp };

class Texture {
public:
    Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture();

    /// A picture file (PNG, JPEG…), cached by path. Missing or unreadable: the shared magenta
    /// placeholder, and one error line for that path.
    static std::shared_ptr<Texture> Load(const std::string& path);
    /// Start decoding the file at path on a worker thread, so that the Load of it that follows
    /// finds it decoded (or waits for the rest). Nothing when it is loaded or already under way.
    static void Prefetch(const std::string& path);
    /// 1×1 white: what a material without a texture samples.
    static std::shared_ptr<Texture> White();
    /// The visible stand-in for a missing picture: a magenta and dark checker.
    static std::shared_ptr<Texture> Missing();
    /// Drop the cached files nothing else holds.
    static void UnloadUnused();

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool isPlaceholder() const { return placeholder_; }

    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Clamp;
    /// Build mipmaps when uploading (floors and backdrops seen at a slant look calmer).
    bool mipmaps = false;

    /// Pixels, rows bottom-up. Changing them through SetPixels/UpdateRegion re-uploads.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    Color GetPixel(int x, int y) const;
    void SetPixels(int width, int height, std::vector<std::uint8_t> rgba);
    /// Copy a block of RGBA rows (bottom-up) into the texture at (x, y).
    void UpdateRegion(int x, int y, int width, int height, const std::uint8_t* rgba);

    /// Bind to a texture unit, uploading first if needed. Needs a ready render device.
    void Bind(int unit);

private:
    void Upload();

    std::string name_;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    bool placeholder_ = false;
    unsigned handle_ = 0;
    std::uint32_t generation_ = 0;
    bool dirty_ = true;
    int dirtyMinY_ = 0;  ///< rows [dirtyMinY_, dirtyMaxY_) changed since the last upload
    int dirtyMaxY_ = 0;
};

}  // namespace engine
