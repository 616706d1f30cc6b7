// The game's pictures from the SVG art in assets/art: the atlases "Atlas/UI" (assets/art/ui) and
// "Atlas/Weapon" (assets/art/weapon), one sprite per file named after it, and the arena backdrops
// "Materials/Textures/bg1".."bg5" (assets/art/backdrops). A file's root element gives its pixel
// size (width, height) and, for sprites, optional nine-slice borders and pivot:
//   <svg width="200" height="90" data-border="44 48 44 36" data-pivot="0.5 0.1" ...>
// (border in pixels left, bottom, right, top; pivot as fractions, 0 0 = lower left).
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace assetgen {

/// The source tree's assets/art, where the build finds the SVG files.
std::filesystem::path DefaultArtDir();

/// What an SVG root element declares.
struct SvgHeader {
    int width = 0, height = 0;
    std::optional<std::array<int, 4>> border;
    std::optional<std::array<double, 2>> pivot;
};

/// Read the root element of SVG text. Throws std::runtime_error naming `what` when the size is
/// missing or an attribute doesn't parse.
SvgHeader ParseSvgHeader(const std::string& svgText, const std::string& what);

/// Rasterise the art under artDir into outDir (Atlas/UI.png + .json, Atlas/Weapon.png + .json,
/// Materials/Textures/bg*.png). Throws std::runtime_error naming the file on any failure.
void WriteArt(const std::filesystem::path& artDir, const std::filesystem::path& outDir);

}  // namespace assetgen
