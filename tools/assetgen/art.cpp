// Art sources to game pictures: every SVG of a folder rasterised (in parallel worker processes),
// checked against the size its header declares, then packed into the folder's atlas or written as
// a texture of its own.
#include "tools/assetgen/art.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "tools/assetgen/atlas_pack.h"
#include "tools/assetgen/svg_raster.h"

#ifndef POPDOLL_ART_DIR
#error "POPDOLL_ART_DIR must name the source tree's assets/art folder"
#endif

namespace assetgen {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that opens but is empty passes this check and comes back as an empty string, which
    // ParseSvgHeader then rejects for having no <svg> element.
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The SVG files of a folder in name order; throws when the folder holds none.
std::vector<fs::path> SvgFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    // A missing folder leaves the list empty, so it ends in the same error as a folder without
    // SVGs instead of an iterator exception.
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().extension() == ".svg") files.push_back(entry.path());
    if (files.empty()) throw std::runtime_error(folder.string() + ": no SVG art found");
    // Directory iteration has no fixed order. Sorting keeps the sequence of files, and with it the
    // sprites and backdrops built from them, the same on every machine.
    std::sort(files.begin(), files.end());
    return files;
}

/// The value of attribute `name` inside one tag's text, if present.
std::optional<std::string> Attribute(const std::string& tag, const std::string& name) {
    // Tries every place the name occurs until one is a real attribute: whitespace before it, then
    // '=' and a quoted value. Looking for "width" in `stroke-width="2" width="200"` first hits the
    // tail of stroke-width, rejects it because a '-' precedes it, and goes on to return "200".
    for (std::size_t at = tag.find(name); at != std::string::npos; at = tag.find(name, at + 1)) {
        const bool startsWord =
            at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\n' || tag[at - 1] == '\t' || tag[at - 1] == '\r');
        std::size_t p = at + name.size();
        while (p < tag.size() && (tag[p] == ' ' || tag[p] == '\n' || tag[p] == '\t')) ++p;
        if (!startsWord || p >= tag.size() || tag[p] != '=') continue;
        ++p;
        while (p < tag.size() && (tag[p] == ' ' || tag[p] == '\n' || tag[p] == '\t')) ++p;
        if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\'')) continue;
        // The value ends at the same kind of quote that opened it, so the other kind may appear
        // inside.
        const std::size_t end = tag.find(tag[p], p + 1);
        if (end == std::string::npos) return std::nullopt;
        return tag.substr(p + 1, end - p - 1);
    }
    return std::nullopt;
}

// Reads exactly N numbers separated by whitespace. "44 48 44 36" fills a four-int array; three
// numbers fail in the loop, a fifth is caught as extra text, and commas fail because extraction
// stops at them.
template <typename T, std::size_t N>
std::array<T, N> Numbers(const std::string& text, const std::string& what, const char* attribute) {
    std::istringstream in(text);
    std::array<T, N> values{};
    for (T& v : values)
        if (!(in >> v))
            throw std::runtime_error(what + ": " + attribute + "=\"" + text + "\" needs " + std::to_string(N) +
                                     " numbers");
    std::string rest;
    if (in >> rest) throw std::runtime_error(what + ": " + attribute + "=\"" + text + "\" has extra text");
    return values;
}

// Accepts "200" or "200px" and returns 200. "12.5", "100%" and "10em" leave characters after the
// digits and throw, as do zero, negatives and anything over 4096. A value too big for long is
// clamped by strtol to a number that the range check also refuses.
int PixelSize(const std::optional<std::string>& value, const std::string& what, const char* attribute) {
    if (!value) throw std::runtime_error(what + ": the <svg> element needs a " + attribute + " in pixels");
    std::string digits = *value;
    if (digits.size() > 2 && digits.compare(digits.size() - 2, 2, "px") == 0) digits.resize(digits.size() - 2);
    char* end = nullptr;
    const long n = std::strtol(digits.c_str(), &end, 10);
    if (digits.empty() || *end != '\0' || n <= 0 || n > 4096)
        throw std::runtime_error(what + ": " + attribute + "=\"" + *value + "\" is not a whole pixel size");
    return static_cast<int>(n);
}

std::vector<AtlasSprite> LoadSprites(const fs::path& folder) {
    const std::vector<fs::path> files = SvgFiles(folder);
    // Images are matched to files by index below, so this relies on one result per path, in the
    // order given.
    std::vector<RgbaImage> images = RasteriseSvgs(files);
    std::vector<AtlasSprite> sprites;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string what = files[i].string();
        const SvgHeader header = ParseSvgHeader(ReadText(files[i]), what);
        // A mismatch has to stop the build: the border is declared in pixels of the header's size
        // and would cut at the wrong places in a picture of another size.
        if (images[i].width != header.width || images[i].height != header.height)
            throw std::runtime_error(what + ": rasterised at " + std::to_string(images[i].width) + "x" +
                                     std::to_string(images[i].height) + ", declared " + std::to_string(header.width) +
                                     "x" + std::to_string(header.height));
        // The file's stem becomes the sprite's name in the atlas index, so renaming an SVG renames
        // the sprite.
        sprites.push_back({files[i].stem().string(), std::move(images[i]), header.border, header.pivot});
    }
    return sprites;
}

}  // namespace

fs::path DefaultArtDir() {
    return POPDOLL_ART_DIR;
}

SvgHeader ParseSvgHeader(const std::string& svgText, const std::string& what) {
    std::size_t start = svgText.find("<svg");
    // Whitespace must follow "<svg", so longer element names that merely begin with those letters
    // are passed over.
    while (start != std::string::npos && start + 4 < svgText.size() &&
           !std::isspace(static_cast<unsigned char>(svgText[start + 4])))
        start = svgText.find("<svg", start + 4);
    if (start == std::string::npos) throw std::runtime_error(what + ": no <svg> element");
    const std::size_t end = svgText.find('>', start);
    if (end == std::string::npos) throw std::runtime_error(what + ": the <svg> element is not closed");
    const std::string tag = " " + svgText.substr(start + 4, end - start - 4);

    SvgHeader header;
    header.width = PixelSize(Attribute(tag, "width"), what, "width");
    header.height = PixelSize(Attribute(tag, "height"), what, "height");
    // Border and pivot are optional: when absent they stay unset, and PackAtlas then leaves their
    // keys out of the index. When present they must parse in full or the call throws.
    if (const auto border = Attribute(tag, "data-border"))
        header.border = Numbers<int, 4>(*border, what, "data-border");
    if (const auto pivot = Attribute(tag, "data-pivot")) header.pivot = Numbers<double, 2>(*pivot, what, "data-pivot");
    return header;
}

void WriteArt(const fs::path& artDir, const fs::path& outDir) {
    // Each atlas is loaded, packed and written before the next begins, so an error in a later
    // folder leaves the earlier output on disk.
    WriteAtlas(outDir / "Atlas" / "UI", PackAtlas(LoadSprites(artDir / "ui")));
    WriteAtlas(outDir / "Atlas" / "Weapon", PackAtlas(LoadSprites(artDir / "weapon")));

    const std::vector<fs::path> backdrops = SvgFiles(artDir / "backdrops");
    // Backdrops skip ParseSvgHeader, so they need no declared size here and are written at
    // whatever size the rasteriser gives.
    std::vector<RgbaImage> images = RasteriseSvgs(backdrops);
    for (std::size_t i = 0; i < backdrops.size(); ++i)
        WritePng(outDir / "Materials" / "Textures" / (backdrops[i].stem().string() + ".png"), images[i]);
}

}  // namespace assetgen
