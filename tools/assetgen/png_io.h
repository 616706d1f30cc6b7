// RGBA pictures for the generators: decoding PNG bytes and writing PNG files. The stb codecs are
// compiled privately into png_io.cpp (static linkage), so this never clashes with the engine's own
// copy when a program links both.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

/// Straight (not premultiplied) RGBA8 pixels, first row at the top as image files store them.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  ///< width × height × 4

    RgbaImage() = default;
    RgbaImage(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4, 0) {}

    std::uint8_t* At(int x, int y) { return &pixels[(static_cast<std::size_t>(y) * width + x) * 4]; }
    const std::uint8_t* At(int x, int y) const { return &pixels[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

/// Decode PNG bytes. Throws std::runtime_error naming `what` when they are not a picture.
RgbaImage DecodePng(const std::vector<std::uint8_t>& bytes, const std::string& what);

/// Read a PNG file. Throws std::runtime_error naming the file when it can't be read.
RgbaImage ReadPng(const std::filesystem::path& file);

/// Write a PNG file, creating its folder. The encoding is fixed, so equal pixels give equal bytes.
/// Throws std::runtime_error naming the file when it can't be written.
void WritePng(const std::filesystem::path& file, const RgbaImage& image);

}  // namespace assetgen
