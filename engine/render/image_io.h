// Reading and writing images (stb_image / stb_image_write, compiled once here). Pixels are RGBA8,
// rows bottom-up as GL stores them; the files are the usual top-down PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::render {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  ///< width × height × 4, first row is the bottom one
    bool empty() const { return width <= 0 || height <= 0; }
};

/// Decode a PNG/JPEG/TGA/BMP file; on failure error holds the reason and the image is empty.
Image ReadImageFile(const std::string& path, std::string* error = nullptr);
/// Write RGBA rows (bottom-up) as a PNG. False with the reason in error when it cannot be written.
bool WritePng(const std::string& path, const Image& image, std::string* error = nullptr);

}  // namespace engine::render
