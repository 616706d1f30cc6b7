// The atlas packer: sprites sorted by height (then name) onto a skyline, the smallest power-of-two
// size that fits tried first; each placed sprite is copied in, its edge pixels extruded into its
// gutter, and the index written in name order.
#include "tools/assetgen/atlas_pack.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <tuple>

namespace assetgen {
namespace {

// Both limits are powers of two, so doubling from 64 lands exactly on 4096 and gives seven
// possible side lengths.
constexpr int kMinSide = 64;
constexpr int kMaxSide = 4096;

struct Cell {
    // Index into the name-sorted sprite list, not the position in placement order.
    std::size_t sprite;
    int x, y;  ///< the sprite's top-left corner (inside its gutter)
};

/// Skyline packing (bottom-left rule) of cells (sprite plus gutter on every side) into w × h, taller
/// sprites first; empty when they don't fit.
std::vector<Cell> SkylinePack(const std::vector<AtlasSprite>& sprites, const std::vector<std::size_t>& order,
                              int padding, int w, int h) {
    struct Segment {
        int x, y, width;  ///< the skyline is at height y over [x, x + width)
    };
    // The segments always run left to right without gaps and together cover [0, w). The search and
    // the update below both depend on that.
    std::vector<Segment> skyline{{0, 0, w}};
    std::vector<Cell> cells;
    for (std::size_t index : order) {
        const int cw = sprites[index].image.width + 2 * padding;
        const int ch = sprites[index].image.height + 2 * padding;
        // h + 1 is worse than any valid position, and a bestSegment equal to the segment count
        // means no place has been found.
        int bestY = h + 1, bestX = 0;
        std::size_t bestSegment = skyline.size();
        for (std::size_t i = 0; i < skyline.size(); ++i) {
            const int x = skyline[i].x;
            // Segments further right start at a larger x, so once the cell sticks out on the right
            // no later one can fit.
            if (x + cw > w) break;
            int y = 0;
            // The cell rests on the highest segment it spans; space left beneath it over lower
            // segments is given up.
            for (std::size_t j = i; j < skyline.size() && skyline[j].x < x + cw; ++j) y = std::max(y, skyline[j].y);
            // The strict comparison keeps the leftmost of equally low positions.
            if (y + ch <= h && y < bestY) {
                bestY = y;
                bestX = x;
                bestSegment = i;
            }
        }
        if (bestSegment == skyline.size()) return {};
        cells.push_back({index, bestX + padding, bestY + padding});

        // Raise the skyline under the new cell: cut the segments it covers, insert its top.
        std::vector<Segment> next;
        // Example with w = 64: segments (x 0, y 20, width 30) and (x 30, y 10, width 34), and a
        // cell 20 wide and 10 high. At x 0 it would rest at 20, at x 30 at 10, so it goes to x 30.
        // Its top becomes (30, 20, 20) and the remainder (50, 10, 14).
        for (const Segment& s : skyline) {
            const int end = s.x + s.width;
            if (end <= bestX || s.x >= bestX + cw) {
                next.push_back(s);
                continue;
            }
            if (s.x < bestX) next.push_back({s.x, s.y, bestX - s.x});
            // Only the covered segment starting at bestX passes this test, so the new top is
            // inserted once however many segments the cell spans.
            if (s.x <= bestX) next.push_back({bestX, bestY + ch, cw});
            if (end > bestX + cw) next.push_back({bestX + cw, s.y, end - bestX - cw});
        }
        skyline.clear();
        // Neighbours of equal height are joined so that wider cells see one flat stretch; in the
        // example the result is (0, 20, 50) and (50, 10, 14).
        for (const Segment& s : next) {
            if (!skyline.empty() && skyline.back().y == s.y) {
                skyline.back().width += s.width;
            } else {
                skyline.push_back(s);
            }
        }
    }
    return cells;
}

/// Candidate sizes, smallest area first, squarer first, wider first.
std::vector<std::pair<int, int>> CandidateSizes() {
    std::vector<std::pair<int, int>> sizes;
    for (int w = kMinSide; w <= kMaxSide; w *= 2)
        for (int h = kMinSide; h <= kMaxSide; h *= 2)
            if (w <= 2 * h && h <= 2 * w) sizes.emplace_back(w, h);
    std::sort(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) {
        // The negated width puts the wider of two mirrored sizes first: 64 x 64, then 128 x 64, 64
        // x 128, 128 x 128.
        return std::make_tuple(static_cast<long>(a.first) * a.second, std::max(a.first, a.second), -a.first) <
               std::make_tuple(static_cast<long>(b.first) * b.second, std::max(b.first, b.second), -b.first);
    });
    return sizes;
}

// Coordinates outside the sprite are clamped to its nearest edge pixel, so the gutter repeats the
// edges and its corners repeat the corner pixels. Filtered sampling at a sprite's border then
// picks up its own colour, not a neighbour's. The position must leave `padding` pixels free on
// every side, as SkylinePack's cells do.
void CopyWithGutter(RgbaImage& atlas, const RgbaImage& sprite, int left, int top, int padding) {
    for (int y = -padding; y < sprite.height + padding; ++y) {
        const int sy = std::clamp(y, 0, sprite.height - 1);
        for (int x = -padding; x < sprite.width + padding; ++x) {
            const int sx = std::clamp(x, 0, sprite.width - 1);
            std::copy_n(sprite.At(sx, sy), 4, atlas.At(left + x, top + y));
        }
    }
}

}  // namespace

// Gives fully transparent pixels the colour of nearby visible ones while their alpha stays 0.
// Texture filtering mixes in the colour of transparent neighbours too, which would otherwise show
// as a fringe around the shape.
void BleedColourIntoTransparent(RgbaImage& image, int passes) {
    const int w = image.width, h = image.height;
    std::vector<std::uint8_t> coloured(static_cast<std::size_t>(w) * h);
    for (int i = 0; i < w * h; ++i) coloured[i] = image.pixels[static_cast<std::size_t>(i) * 4 + 3] > 0;
    for (int pass = 0; pass < passes; ++pass) {
        // Pixels filled in this pass are marked only in `next`, so they feed others from the
        // following pass on. Each pass therefore grows the colour by one pixel, whatever the scan
        // direction.
        std::vector<std::uint8_t> next = coloured;
        bool changed = false;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (coloured[static_cast<std::size_t>(y) * w + x]) continue;
                int sum[3] = {0, 0, 0}, count = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || !coloured[static_cast<std::size_t>(ny) * w + nx])
                            continue;
                        const std::uint8_t* p = image.At(nx, ny);
                        for (int c = 0; c < 3; ++c) sum[c] += p[c];
                        ++count;
                    }
                }
                if (count == 0) continue;
                std::uint8_t* p = image.At(x, y);
                // Adding half the count rounds to nearest: 100 and 101 average to (201 + 1) / 2 =
                // 101.
                for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
                next[static_cast<std::size_t>(y) * w + x] = 1;
                changed = true;
            }
        }
        coloured.swap(next);
        // A picture with no transparent pixels, or nothing but transparent ones, stops after the
        // first pass.
        if (!changed) break;
    }
}

PackedAtlas PackAtlas(std::vector<AtlasSprite> sprites, int padding) {
    std::sort(sprites.begin(), sprites.end(),
              [](const AtlasSprite& a, const AtlasSprite& b) { return a.name < b.name; });
    std::set<std::string> seen;
    for (const AtlasSprite& s : sprites) {
        if (s.name.empty()) throw std::runtime_error("atlas sprite without a name");
        if (!seen.insert(s.name).second) throw std::runtime_error("two atlas sprites named " + s.name);
        if (s.image.width <= 0 || s.image.height <= 0) throw std::runtime_error("atlas sprite " + s.name + " is empty");
        if (s.border) {
            const auto& b = *s.border;
            // Borders run left, bottom, right, top, so 0 and 2 share the width and 1 and 3 the
            // height. 44 48 44 36 fits 200 x 90, as 88 <= 200 and 84 <= 90.
            if (b[0] < 0 || b[1] < 0 || b[2] < 0 || b[3] < 0 || b[0] + b[2] > s.image.width ||
                b[1] + b[3] > s.image.height)
                throw std::runtime_error("atlas sprite " + s.name + ": nine-slice border larger than the sprite");
        }
    }

    std::vector<std::size_t> order(sprites.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Placement order is kept apart from the name order of `sprites`. The stable sort leaves equal
    // heights in name order, so the layout doesn't depend on the order of the input.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return sprites[a].image.height > sprites[b].image.height; });

    std::vector<Cell> cells;
    int width = 0, height = 0;
    for (const auto& [w, h] : CandidateSizes()) {
        cells = SkylinePack(sprites, order, padding, w, h);
        // A failed attempt returns no cells and so can't match, unless there are no sprites at
        // all, in which case the first size, 64 x 64, is taken.
        if (cells.size() == sprites.size()) {
            width = w;
            height = h;
            break;
        }
    }
    if (width == 0) throw std::runtime_error("atlas sprites do not fit into 4096 x 4096");

    PackedAtlas atlas;
    atlas.image = RgbaImage(width, height);
    atlas.rects.resize(sprites.size());
    for (const Cell& cell : cells) {
        AtlasSprite& sprite = sprites[cell.sprite];
        // Bleeding must come before the copy so that the gutter also repeats the filled-in
        // colours.
        BleedColourIntoTransparent(sprite.image, 4);
        CopyWithGutter(atlas.image, sprite.image, cell.x, cell.y, padding);
        // The rectangle leaves out the gutter, and storing it by sprite index brings the cells
        // back from height order into name order.
        atlas.rects[cell.sprite] = {sprite.name, cell.x, cell.y, sprite.image.width, sprite.image.height};
    }

    std::string json = "{\"sprites\": [\n";
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        // The ordered variant keeps keys as inserted; the plain json type would sort them
        // alphabetically. Dumping row by row puts each sprite on its own line.
        nlohmann::ordered_json row;
        const AtlasRect& r = atlas.rects[i];
        row["name"] = r.name;
        row["x"] = r.x;
        row["y"] = r.y;
        row["w"] = r.w;
        row["h"] = r.h;
        if (sprites[i].border) row["border"] = *sprites[i].border;
        if (sprites[i].pivot) row["pivot"] = *sprites[i].pivot;
        json += "  " + row.dump() + (i + 1 < sprites.size() ? ",\n" : "\n");
    }
    json += "]}\n";
    atlas.json = std::move(json);
    return atlas;
}

void WriteAtlas(const std::filesystem::path& stem, const PackedAtlas& atlas) {
    std::filesystem::path png = stem, index = stem;
    // Appending, unlike replace_extension, keeps any dot already in the stem.
    png += ".png";
    index += ".json";
    WritePng(png, atlas.image);
    std::ofstream out(index, std::ios::binary | std::ios::trunc);
    out << atlas.json;
    // A failed open leaves the stream in a failed state, so this one check covers both opening and
    // writing.
    if (!out) throw std::runtime_error("cannot write " + index.string());
}

}  // namespace assetgen
