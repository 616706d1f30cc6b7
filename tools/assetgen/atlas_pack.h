// Sprite atlases: many pictures packed into one power-of-two PNG with a JSON index beside it,
//   {"sprites": [{"name": "soundOn", "x": 0, "y": 0, "w": 64, "h": 64, "border": [l, b, r, t],
//                 "pivot": [0.5, 0.5]}, ...]}
// x, y being the sprite's top-left corner in image pixels. Packing is a skyline packer over a fixed
// order, so the same sprites always give the same bytes. Sprites keep a gutter of `padding` pixels
// filled with their own edge pixels, and transparent pixels take the colour of their opaque
// neighbours, so bilinear filtering never bleeds a neighbour or black into an edge.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/assetgen/png_io.h"

namespace assetgen {

struct AtlasSprite {
    std::string name;
    RgbaImage image;
    /// Nine-slice borders in pixels: left, bottom, right, top; absent for a plain sprite.
    std::optional<std::array<int, 4>> border;
    /// Pivot as a fraction of the sprite (0, 0 = lower left); absent means the centre.
    std::optional<std::array<double, 2>> pivot;
};

struct AtlasRect {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;  ///< top-left corner and size in image pixels
};

struct PackedAtlas {
    RgbaImage image;
    std::vector<AtlasRect> rects;  ///< sorted by name
    std::string json;              ///< the index file's text
};

/// Pack sprites (names must be unique and non-empty) into the smallest power-of-two picture, up to
/// 4096 × 4096, that holds them. Throws std::runtime_error naming the problem otherwise.
PackedAtlas PackAtlas(std::vector<AtlasSprite> sprites, int padding = 2);

/// Write stem.png and stem.json, creating the folder.
void WriteAtlas(const std::filesystem::path& stem, const PackedAtlas& atlas);

/// Give fully transparent pixels the average colour of their coloured neighbours, `passes` rings
/// deep (alpha untouched), so filtering at an edge blends toward the edge's own colour.
void BleedColourIntoTransparent(RgbaImage& image, int passes);

}  // namespace assetgen
