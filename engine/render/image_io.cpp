// The one translation unit that compiles the stb image reader and writer.
#include "engine/render/image_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine::render {

Image ReadImageFile(const std::string& path, std::string* error) {
    Image image;
    int channels = 0;
    // Per thread: textures may be decoded ahead on worker threads.
    stbi_set_flip_vertically_on_load_thread(1);
    unsigned char* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4);
    if (!data) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable";
        return Image{};
    }
    image.rgba.assign(data, data + static_cast<std::size_t>(image.width) * image.height * 4);
    stbi_image_free(data);
    return image;
}

namespace {
void WriteToFile(void* context, void* data, int size) {
    auto* file = static_cast<std::FILE*>(context);
    std::fwrite(data, 1, static_cast<std::size_t>(size), file);
}
}  // namespace

bool WritePng(const std::string& path, const Image& image, std::string* error) {
    if (image.empty()) {
        if (error) *error = "the image is empty";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    // Our rows are bottom-up, PNG rows top-down.
    stbi_flip_vertically_on_write(1);
    const int ok = stbi_write_png_to_func(WriteToFile, file, image.width, image.height, 4, image.rgba.data(),
                                          image.width * 4);
    const bool closed = std::fclose(file) == 0;
    if (!ok || !closed) {
        if (error) *error = "write failed";
        return false;
    }
    return true;
}

}  // namespace engine::render
