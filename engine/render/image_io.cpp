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
struct PngFile {
    std::FILE* file;
    int error = 0;  ///< errno of the first write that failed
};

void WriteToFile(void* context, void* data, int size) {
    auto* out = static_cast<PngFile*>(context);
    if (out->error == 0 &&
        std::fwrite(data, 1, static_cast<std::size_t>(size), out->file) != static_cast<std::size_t>(size))
        out->error = errno != 0 ? errno : EIO;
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
    PngFile out{file};
    errno = 0;
    const int ok =
        stbi_write_png_to_func(WriteToFile, &out, image.width, image.height, 4, image.rgba.data(), image.width * 4);
    // Buffered bytes reach the file only here: a full disk often shows first when closing.
    if (std::fflush(file) != 0 && out.error == 0) out.error = errno != 0 ? errno : EIO;
    if (std::fclose(file) != 0 && out.error == 0) out.error = errno != 0 ? errno : EIO;
    if (!ok || out.error != 0) {
        if (error) *error = out.error != 0 ? std::strerror(out.error) : "the image could not be encoded";
        return false;
    }
    return true;
}

}  // namespace engine::render
