// Texture loading, caching and lazy upload.
#include "engine/render/texture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <unordered_map>

#include "engine/base/log.h"
#include "engine/render/device.h"
#include "engine/render/image_io.h"

namespace engine {
namespace {

// Static inside a function, so the map is built on first use. Neither this map nor the one in
// Pending is locked, and the worker that Prefetch starts runs just Decode, which touches neither;
// Load, Prefetch and UnloadUnused therefore belong on one thread.
std::unordered_map<std::string, std::shared_ptr<Texture>>& Cache() {
    static std::unordered_map<std::string, std::shared_ptr<Texture>> cache;
    return cache;
}

// The error text travels with the image, so a decode on a worker thread logs nothing itself and
// Load can report the failure when it collects the result.
struct Decoded {
    render::Image image;
    std::string error;
};

Decoded Decode(const std::string& path) {
    Decoded d;
    d.image = render::ReadImageFile(path, &d.error);
    return d;
}

// Files being decoded ahead by Prefetch, by path.
std::unordered_map<std::string, std::future<Decoded>>& Pending() {
    static std::unordered_map<std::string, std::future<Decoded>> pending;
    return pending;
}

}  // namespace

Texture::Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba)
    : name_(std::move(name)), width_(width), height_(height), pixels_(std::move(rgba)) {
    // Makes the buffer exactly width × height × 4 bytes whatever was passed: a 2×2 texture given
    // no pixels gets 16 bytes of 255, opaque white. Negative sizes count as zero here.
    pixels_.resize(static_cast<std::size_t>(std::max(width_, 0)) * std::max(height_, 0) * 4, 255);
    dirtyMaxY_ = height_;
}

Texture::~Texture() {
    // A GL name means something just in the context that made it. After the device generation
    // changes, the same number could belong to another texture, so a stale handle is left alone.
    if (handle_ && generation_ == render::Device::generation() && render::Device::ready())
        glDeleteTextures(1, &handle_);
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    Decoded decoded;
    if (const auto ahead = Pending().find(path); ahead != Pending().end()) {
        // Waits if the worker is still decoding. A future gives its result once, so the entry is
        // erased straight afterwards and later loads are answered by the cache.
        decoded = ahead->second.get();
        Pending().erase(ahead);
    } else {
        decoded = Decode(path);
    }
    render::Image& image = decoded.image;
    const std::string& error = decoded.error;
    std::shared_ptr<Texture> texture;
    if (image.empty()) {
        Log::Error("texture {} could not be read ({}); showing the magenta placeholder", path, error);
        texture = Missing();
    } else {
        texture = std::make_shared<Texture>(path, image.width, image.height, std::move(image.rgba));
    }
    // A failed path is cached as well, pointing at the shared placeholder, so later loads of it
    // neither read the disk nor log again.
    cache.emplace(path, texture);
    return texture;
}

void Texture::Prefetch(const std::string& path) {
    if (Cache().count(path) || Pending().count(path)) return;
    // The future has to be kept in the map: one returned by std::async blocks in its destructor
    // until the task ends, so dropping it here would make the prefetch synchronous.
    Pending().emplace(path, std::async(std::launch::async, Decode, path));
}

std::shared_ptr<Texture> Texture::White() {
    static const std::shared_ptr<Texture> white =
        std::make_shared<Texture>("white", 1, 1, std::vector<std::uint8_t>{255, 255, 255, 255});
    return white;
}

std::shared_ptr<Texture> Texture::Missing() {
    static const std::shared_ptr<Texture> missing = [] {
        constexpr int kSize = 8;
        std::vector<std::uint8_t> rgba(kSize * kSize * 4);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // Squares of 4×4 texels alternate by the parity of their cell. At x = 5, y = 2 the
                // cells are 1 and 0, the sum is odd, and the texel is dark (40, 0, 40).
                const bool magenta = ((x / 4) + (y / 4)) % 2 == 0;
                std::uint8_t* p = &rgba[(y * kSize + x) * 4];
                p[0] = magenta ? 255 : 40;
                p[1] = 0;
                p[2] = magenta ? 255 : 40;
                p[3] = 255;
            }
        auto texture = std::make_shared<Texture>("missing", kSize, kSize, std::move(rgba));
        texture->placeholder_ = true;
        texture->filterMode = FilterMode::Point;
        texture->wrapMode = TextureWrapMode::Repeat;
        return texture;
    }();
    return missing;
}

void Texture::UnloadUnused() {
    auto& cache = Cache();
    for (auto it = cache.begin(); it != cache.end();) {
        // A count of one means the cache is the sole owner. Placeholder entries stay, because the
        // static pointer in Missing also holds that texture.
        if (it->second.use_count() == 1)
            it = cache.erase(it);
        else
            ++it;
    }
}

Color Texture::GetPixel(int x, int y) const {
    // Coordinates outside the picture read the nearest edge texel, so x = -3 gives column 0,
    // whatever wrapMode says.
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    const bool resized = width != width_ || height != height_;
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    pixels_.resize(static_cast<std::size_t>(width_) * height_ * 4, 255);
    dirty_ = true;
    dirtyMinY_ = 0;
    dirtyMaxY_ = height_;
    // Upload's partial path writes into storage of the old size, so after a resize the GL texture
    // is dropped and a zero handle makes Upload allocate anew. With an unchanged size the handle
    // is kept and the rows are rewritten in place.
    if (resized && handle_ && generation_ == render::Device::generation() && render::Device::ready()) {
        glDeleteTextures(1, &handle_);
        handle_ = 0;
    }
}

void Texture::UpdateRegion(int x, int y, int width, int height, const std::uint8_t* rgba) {
    for (int row = 0; row < height; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= height_) continue;
        // Clips the row to the texture and skips the same number of source pixels. A block 4 wide
        // at x = -1 in a texture 8 wide gives x0 = 0 and x1 = 3: 3 pixels are copied, starting
        // from the second one of the source row.
        const int x0 = std::max(x, 0);
        const int x1 = std::min(x + width, width_);
        if (x1 <= x0) continue;
        std::memcpy(&pixels_[(static_cast<std::size_t>(ty) * width_ + x0) * 4], rgba + (row * width + (x0 - x)) * 4,
                    static_cast<std::size_t>(x1 - x0) * 4);
    }
    // On a clean texture the band starts as this block's rows; otherwise it grows to span both.
    // Rows 2 to 4 followed by rows 10 to 12 become the single band [2, 12), so a few unchanged
    // rows may be sent too.
    if (!dirty_) {
        dirtyMinY_ = std::max(y, 0);
        dirtyMaxY_ = std::min(y + height, height_);
    } else {
        dirtyMinY_ = std::min(dirtyMinY_, std::max(y, 0));
        dirtyMaxY_ = std::max(dirtyMaxY_, std::min(y + height, height_));
    }
    dirty_ = true;
}

void Texture::Upload() {
    // A handle from an earlier generation counts as absent and is replaced without being deleted,
    // since its context is gone. The CPU copy in pixels_ is what makes the refill possible.
    const bool fresh = handle_ == 0 || generation_ != render::Device::generation();
    if (fresh) {
        glGenTextures(1, &handle_);
        generation_ = render::Device::generation();
    }
    glBindTexture(GL_TEXTURE_2D, handle_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // New storage needs the complete picture, whatever the dirty band says. Existing storage
    // receives just the dirty rows at full width, so the source pointer advances by dirtyMinY_
    // whole rows.
    if (fresh) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    } else if (dirtyMaxY_ > dirtyMinY_) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, dirtyMinY_, width_, dirtyMaxY_ - dirtyMinY_, GL_RGBA, GL_UNSIGNED_BYTE,
                        &pixels_[static_cast<std::size_t>(dirtyMinY_) * width_ * 4]);
    }
    const bool point = filterMode == FilterMode::Point;
    // The smaller levels are derived from level 0, so they are rebuilt after each upload, and only
    // once the new pixels are in place.
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    // The filter and wrap fields are read just here, so a change to them reaches GL with the next
    // upload, not with the next Bind of an unchanged texture.
    glTexParameteri(
        GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
        mipmaps ? (point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR) : (point ? GL_NEAREST : GL_LINEAR));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    const GLint wrap = wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    dirty_ = false;
    dirtyMinY_ = dirtyMaxY_ = 0;
}

void Texture::Bind(int unit) {
    // The unit is selected first because both branches below bind to whichever unit is active.
    glActiveTexture(GL_TEXTURE0 + unit);
    if (dirty_ || handle_ == 0 || generation_ != render::Device::generation()) {
        Upload();
    } else {
        glBindTexture(GL_TEXTURE_2D, handle_);
    }
}

}  // namespace engine
