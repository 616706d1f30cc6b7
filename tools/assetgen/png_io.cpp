// PNG decoding and encoding for the generators on stb_image / stb_image_write, compiled here with
// static linkage (STB_IMAGE_STATIC, STB_IMAGE_WRITE_STATIC) so the engine's copy in engine/render
// and this one never meet at link time.
#include "tools/assetgen/png_io.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace assetgen {

RgbaImage DecodePng(const std::vector<std::uint8_t>& bytes, const std::string& what) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb expand grey, palette or RGB files to RGBA, so a 2 × 3 picture always
    // yields 24 bytes; `channels` only receives the file's own count.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) throw std::runtime_error(what + ": not a readable PNG (" + stbi_failure_reason() + ")");
    RgbaImage image(w, h);
    // The length comes from the image, and matches stb's buffer only because four channels were
    // requested above.
    std::copy(data, data + image.pixels.size(), image.pixels.begin());
    stbi_image_free(data);
    return image;
}

RgbaImage ReadPng(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + file.string());
    // Braces keep this from being parsed as a function declaration.
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return DecodePng(bytes, file.string());
}

namespace {

// Callback for stb's writer: `context` is the vector given to WritePng's encode call, and
// appending keeps the bytes in order however many pieces arrive.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

void WritePng(const std::filesystem::path& file, const RgbaImage& image) {
    std::vector<std::uint8_t> encoded;
    // Encoding finishes in memory before the file is opened, so a failure here leaves an existing
    // file untouched.
    if (image.width <= 0 || image.height <= 0 ||
        !stbi_write_png_to_func(AppendBytes, &encoded, image.width, image.height, 4, image.pixels.data(),
                                image.width * 4))
        throw std::runtime_error("cannot encode " + file.string());
    // A bare file name has no parent folder to create.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(encoded.data()), static_cast<std::streamsize>(encoded.size()));
    // A failed open is caught here too, since the stream stays failed through the write.
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace assetgen
