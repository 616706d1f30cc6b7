// FreeType glyph rasterising, the atlas pages and the text layout.
#include "engine/render/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "engine/base/log.h"

#ifndef POPDOLL_DEFAULT_FONT
// Turns UTF-8 text into placed glyph quads that point into atlas textures. Layout() settles the
// font size, and LayoutAtSize() reads the tags, gets advances from GetGlyph(), breaks lines and
// places the quads. GetGlyph() rasterises a character with FreeType on first use, stores its
// pixels where Allocate() finds room, and remembers the result. The FreeType face holds one pixel
// size at a time, so Metrics() has to select it before a glyph is loaded. A missing font or
// character yields a hollow box, so layout still works without either.
#define POPDOLL_DEFAULT_FONT "assets/Fonts/wqy-microhei.ttc"
#endif

namespace engine {
namespace {

// Side of a square atlas page in pixels; at four bytes a pixel a page takes 4 MiB. A glyph that
// does not fit on one page with its padding is not drawn.
constexpr int kPageSize = 1024;
// Empty pixels on each side of a glyph, so sampling just past its edge finds transparency and not
// its neighbour.
constexpr int kPadding = 1;

FT_Library Library() {
    // Runs once. A failure is remembered as null, so it is logged a single time and not tried
    // again.
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) {
            Log::Error("font: FreeType could not start; text shows as boxes");
            return static_cast<FT_Library>(nullptr);
        }
        return lib;
    }();
    return library;
}

std::string& DefaultPathRef() {
    static std::string path = POPDOLL_DEFAULT_FONT;
    return path;
}

bool IsBreakAnywhere(char32_t c) {
    // CJK ideographs, kana, hangul and full-width forms may break between any two characters.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x3000 && c <= 0x303F);
}

// One character left after the tags are taken out, newlines included. size is in layout units,
// before pixelScale; color means something only when hasColor is set, otherwise the drawing code
// uses its own colour.
struct StyledChar {
    char32_t c;
    int size;
    bool bold;
    bool hasColor;
    Color color;
};

// The leading # is optional, and six digits leave alpha at 255: "#ff8000" gives 255, 128, 0, 255,
// or about (1, 0.5, 0, 1). out is written only on success, which lets the caller go on to try
// NamedColor().
bool ParseHexColor(std::string_view hex, Color& out) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return false;
    unsigned value[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < hex.size() / 2; ++i) {
        unsigned byte = 0;
        for (int k = 0; k < 2; ++k) {
            const char ch = hex[i * 2 + k];
            byte <<= 4;
            if (ch >= '0' && ch <= '9')
                byte |= ch - '0';
            else if (ch >= 'a' && ch <= 'f')
                byte |= ch - 'a' + 10;
            else if (ch >= 'A' && ch <= 'F')
                byte |= ch - 'A' + 10;
            else
                return false;
        }
        value[i] = byte;
    }
    out = {value[0] / 255.0f, value[1] / 255.0f, value[2] / 255.0f, value[3] / 255.0f};
    return true;
}

// Matching is exact, so "Red" with a capital is not found and its tag stays in the text.
bool NamedColor(std::string_view name, Color& out) {
    static const std::map<std::string_view, Color> names = {
        {"white", Color::white()},    {"black", Color::black()},       {"red", Color::red()},
        {"green", {0, 0.5f, 0, 1}},   {"blue", {0, 0, 1, 1}},          {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"cyan", {0, 1, 1, 1}},       {"magenta", Color::magenta()},   {"lime", {0, 1, 0, 1}},
    };
    auto it = names.find(name);
    if (it == names.end()) return false;
    out = it->second;
    return true;
}

/// Split text into styled characters, reading rich-text tags when asked. A '<' that opens no
/// known tag is kept as text.
std::vector<StyledChar> Style(std::string_view utf8, const TextSettings& settings, int baseSize) {
    const std::u32string text = DecodeUtf8(utf8);
    std::vector<StyledChar> out;
    out.reserve(text.size());
    std::vector<Color> colors;
    std::vector<int> sizes;
    // A bold base style counts as one open bold tag, so a nested pair of bold tags returns to
    // bold.
    int boldDepth = (settings.fontStyle == FontStyle::Bold || settings.fontStyle == FontStyle::BoldAndItalic) ? 1 : 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == '<' && settings.richText) {
            // The closing bracket must come within 31 characters. This keeps a lone '<' in
            // ordinary text from swallowing a long passage.
            const std::size_t close = text.find(U'>', i);
            if (close != std::u32string::npos && close - i < 32) {
                std::string tag;
                // Characters outside ASCII become '?', which no known tag contains.
                for (std::size_t k = i + 1; k < close; ++k) tag += static_cast<char>(text[k] < 128 ? text[k] : '?');
                bool known = true;
                Color color;
                if (tag == "b") {
                    ++boldDepth;
                } else if (tag == "/b") {
                    boldDepth = std::max(0, boldDepth - 1);
                } else if (tag == "i" || tag == "/i") {
                    // Italics are not drawn differently; the tag still disappears.
                } else if (tag.rfind("color=", 0) == 0 && (ParseHexColor(std::string_view(tag).substr(6), color) ||
                                                           NamedColor(std::string_view(tag).substr(6), color))) {
                    colors.push_back(color);
                } else if (tag == "/color") {
                    // Colours and sizes are stacks, so closing a tag returns to the enclosing
                    // value. A closing tag with nothing open has no effect but still disappears
                    // from the text.
                    if (!colors.empty()) colors.pop_back();
                } else if (tag.rfind("size=", 0) == 0 && tag.size() > 5 &&
                           std::all_of(tag.begin() + 5, tag.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
                    // Sizes are held within 1..512: size=0 gives 1 and size=900 gives 512.
                    sizes.push_back(std::clamp(std::stoi(tag.substr(5)), 1, 512));
                } else if (tag == "/size") {
                    if (!sizes.empty()) sizes.pop_back();
                } else {
                    known = false;
                }
                if (known) {
                    // The loop's own increment then steps past the bracket. For an unknown tag the
                    // '<' goes on as ordinary text and the characters after it follow one by one.
                    i = close;
                    continue;
                }
            }
        }
        // Dropping carriage returns makes a CR LF pair count as one line break.
        if (c == '\r') continue;
        StyledChar sc{c, sizes.empty() ? baseSize : sizes.back(), boldDepth > 0, !colors.empty(),
                      colors.empty() ? Color::white() : colors.back()};
        out.push_back(sc);
    }
    return out;
}

}  // namespace

// The first byte gives the length and the top bits; each further byte adds six. E4 B8 AD starts as
// 4, becomes 0x138 and ends as 0x4E2D. Bad input does not stop the decoding but puts U+FFFD in its
// place.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        // A stray continuation byte, or a sequence cut off by the end of the text, costs one
        // replacement per byte.
        if (length == 0 || i + length > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t c = length == 1 ? b : b & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto cont = static_cast<unsigned char>(s[i + k]);
            if ((cont & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            c = (c << 6) | (cont & 0x3F);
        }
        if (!valid) {
            out.push_back(0xFFFD);
            // Skips only the first byte, so a valid character that begins inside the broken
            // sequence is still read.
            ++i;
            continue;
        }
        out.push_back(c);
        i += length;
    }
    return out;
}

Font::~Font() {
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
}

// Fonts are shared per path and face index, and the cache keeps them for the life of the process.
// A font that fails to load is cached as well, with a null face_, so the error is logged once and
// callers still get a usable object that draws boxes.
std::shared_ptr<Font> Font::Load(const std::string& path, int faceIndex) {
    static std::map<std::pair<std::string, int>, std::shared_ptr<Font>> cache;
    const auto key = std::make_pair(path, faceIndex);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::shared_ptr<Font> font(new Font());
    font->name_ = path;
    FT_Face face = nullptr;
    const FT_Error error = Library() ? FT_New_Face(Library(), path.c_str(), faceIndex, &face) : 1;
    if (error != 0 || !face) {
        Log::Error("font {} could not be loaded (FreeType error {}); text shows as boxes", path, error);
    } else {
        font->face_ = face;
    }
    cache.emplace(key, font);
    return font;
}

std::shared_ptr<Font> Font::Default() {
    return Load(DefaultPathRef());
}
// Affects later Default() calls; fonts already handed out stay as they are.
void Font::SetDefaultPath(const std::string& path) {
    DefaultPathRef() = path;
}
const std::string& Font::defaultPath() {
    return DefaultPathRef();
}

// FreeType answers index 0 for a character the font lacks.
bool Font::HasCharacter(char32_t c) const {
    return face_ && FT_Get_Char_Index(static_cast<FT_Face>(face_), static_cast<FT_ULong>(c)) != 0;
}

// Besides returning the metrics this selects the pixel size on the face, and GetGlyph() calls it
// for that effect. It must stay the one place that does so, or currentPixelSize_ no longer matches
// the face. Without a face the values are estimates: 20 pixels give 16, -4 and 24.
Font::LineMetrics Font::Metrics(int pixelSize) {
    if (!face_) return {pixelSize * 0.8f, -pixelSize * 0.2f, pixelSize * 1.2f};
    auto face = static_cast<FT_Face>(face_);
    if (currentPixelSize_ != pixelSize) {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
        currentPixelSize_ = pixelSize;
    }
    const FT_Size_Metrics& m = face->size->metrics;
    // FreeType counts in 64ths of a pixel, so an ascender of 960 means 15. The descender is
    // negative, below the baseline.
    return {m.ascender / 64.0f, m.descender / 64.0f, m.height / 64.0f};
}

// Fills the last page in shelves from left to right, each as high as its tallest glyph; earlier
// pages are not searched again. A 10 by 12 glyph takes 12 by 14 with its padding, and x and y name
// the glyph's own corner inside it. Returns false, with the outputs untouched, when the glyph is
// too large for a page.
bool Font::Allocate(int width, int height, int& x, int& y, int& page) {
    const int w = width + kPadding * 2;
    const int h = height + kPadding * 2;
    if (w > kPageSize || h > kPageSize) return false;
    if (pages_.empty() || shelfX_ + w > kPageSize) {
        // Next shelf.
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (pages_.empty() || shelfY_ + h > kPageSize) {
        std::vector<std::uint8_t> clear(static_cast<std::size_t>(kPageSize) * kPageSize * 4, 0);
        // White with zero alpha rather than black: blending with these pixels at a glyph's edge
        // then changes only the alpha and leaves no dark fringe.
        for (std::size_t i = 0; i < clear.size(); i += 4) clear[i] = clear[i + 1] = clear[i + 2] = 255;
        pages_.push_back(std::make_shared<Texture>(name_ + " glyphs " + std::to_string(pages_.size()), kPageSize,
                                                   kPageSize, std::move(clear)));
        shelfX_ = shelfY_ = shelfHeight_ = 0;
    }
    x = shelfX_ + kPadding;
    y = shelfY_ + kPadding;
    page = static_cast<int>(pages_.size()) - 1;
    shelfX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

const Font::Glyph& Font::GetGlyph(char32_t c, int pixelSize, bool bold) {
    // Packs the three parts without overlap: the code point in bits 0 to 20, the pixel size from
    // bit 21 and bold at bit 40. Sizes must stay below 2 to the 19th; LayoutAtSize() limits them
    // to 1024.
    const std::uint64_t key = static_cast<std::uint64_t>(c) | (static_cast<std::uint64_t>(pixelSize) << 21) |
                              (static_cast<std::uint64_t>(bold) << 40);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Glyph glyph;
    std::vector<std::uint8_t> coverage;  // top-down rows, one byte per pixel
    // Stays true unless rendering succeeds, so a failure at any step below ends in the hollow box.
    bool box = true;
    if (face_) {
        auto face = static_cast<FT_Face>(face_);
        Metrics(pixelSize);
        const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(c));
        if (index != 0 && FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0) {
            FT_GlyphSlot slot = face->glyph;
            FT_Pos extra = 0;
            if (bold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
                // Thickens by 1/24 of the size in 64ths of a pixel, but at least half a pixel: 64
                // (one pixel) at size 24, and 32 instead of 26 at size 10. Only the width grows,
                // and the advance grows with it so bold letters do not touch.
                extra = std::max<FT_Pos>(pixelSize * 64 / 24, 32);
                FT_Outline_EmboldenXY(&slot->outline, extra, 0);
            }
            if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
                box = false;
                glyph.advance = (slot->advance.x + extra) / 64.0f;
                glyph.left = slot->bitmap_left;
                glyph.top = slot->bitmap_top;
                glyph.width = static_cast<int>(slot->bitmap.width);
                glyph.height = static_cast<int>(slot->bitmap.rows);
                coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.height);
                // Copied row by row because FreeType's rows may be padded, so pitch can differ
                // from the width.
                for (int row = 0; row < glyph.height; ++row)
                    std::copy_n(slot->bitmap.buffer + row * slot->bitmap.pitch, glyph.width,
                                coverage.begin() + static_cast<std::ptrdiff_t>(row) * glyph.width);
            }
        }
        // Spaces and other blanks have nothing to draw but do have an advance.
        if (!box && (c == ' ' || c == 0x3000 || c == '\t')) {
            if (c == '\t') glyph.advance *= 4;
            glyph.width = glyph.height = 0;
            coverage.clear();
        }
    }
    if (box) {
        // A hollow box: what a character the font lacks (or a missing font) looks like.
        glyph.advance = std::round(pixelSize * 0.6f);
        glyph.width = std::max(3, static_cast<int>(pixelSize * 0.5f));
        glyph.height = std::max(4, static_cast<int>(pixelSize * 0.7f));
        glyph.left = static_cast<int>((glyph.advance - glyph.width) / 2);
        glyph.top = glyph.height;
        const int stroke = std::max(1, pixelSize / 16);
        coverage.assign(static_cast<std::size_t>(glyph.width) * glyph.height, 0);
        for (int y = 0; y < glyph.height; ++y)
            for (int x = 0; x < glyph.width; ++x)
                if (x < stroke || y < stroke || x >= glyph.width - stroke || y >= glyph.height - stroke)
                    coverage[static_cast<std::size_t>(y) * glyph.width + x] = 255;
        // A missing blank shows no box but keeps the advance, so words stay apart.
        if (c == ' ' || c == '\t') {
            glyph.width = glyph.height = 0;
            coverage.clear();
        }
    }
    int x = 0, y = 0, page = 0;
    if (glyph.width > 0 && glyph.height > 0 && Allocate(glyph.width, glyph.height, x, y, page)) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(glyph.width) * glyph.height * 4);
        for (int row = 0; row < glyph.height; ++row) {
            // Atlas rows are bottom-up: the bitmap's last row goes lowest.
            const std::uint8_t* src = &coverage[static_cast<std::size_t>(glyph.height - 1 - row) * glyph.width];
            for (int col = 0; col < glyph.width; ++col) {
                std::uint8_t* p = &rgba[(static_cast<std::size_t>(row) * glyph.width + col) * 4];
                // Colour is plain white and the coverage goes into alpha, so the vertex colour
                // decides the tint.
                p[0] = p[1] = p[2] = 255;
                p[3] = src[col];
            }
        }
        pages_[page]->UpdateRegion(x, y, glyph.width, glyph.height, rgba.data());
        glyph.page = page;
        glyph.uv0 = {static_cast<float>(x) / kPageSize, static_cast<float>(y) / kPageSize};
        glyph.uv1 = {static_cast<float>(x + glyph.width) / kPageSize, static_cast<float>(y + glyph.height) / kPageSize};
    } else {
        // Blanks and glyphs without room in the atlas end here. Zero size tells LayoutAtSize() to
        // move the pen but emit no quad.
        glyph.width = glyph.height = 0;
    }
    return glyphs_.emplace(key, glyph).first->second;
}

TextLayout Font::LayoutAtSize(std::string_view utf8, const Rect& rect, const TextSettings& settings, int fontSize,
                              bool clip) {
    TextLayout layout;
    layout.fontSize = fontSize;
    // Layout works in rectangle units while glyphs are rasterised in pixels. With a scale of 1.5 a
    // size of 16 is rasterised at 24 pixels, and its measures are divided by 1.5 again.
    const float scale = std::max(settings.pixelScale, 0.01f);
    const std::vector<StyledChar> chars = Style(utf8, settings, fontSize);
    auto pixelSize = [&](int size) { return std::clamp(static_cast<int>(std::lround(size * scale)), 1, 1024); };

    // Advances in layout units.
    std::vector<float> advance(chars.size());
    for (std::size_t i = 0; i < chars.size(); ++i) {
        // A newline keeps an advance of 0 and is not rasterised.
        if (chars[i].c == '\n') continue;
        advance[i] = GetGlyph(chars[i].c, pixelSize(chars[i].size), chars[i].bold).advance / scale;
    }

    // Break into lines: [begin, end) ranges, trailing spaces of a wrapped line dropped.
    struct Line {
        std::size_t begin, end;
        float width;
        int maxSize;
    };
    std::vector<Line> lines;
    const bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap && rect.width > 0;
    std::size_t begin = 0;
    // The <= lets empty text, or text ending in a newline, produce a final empty line that still
    // takes up height.
    while (begin <= chars.size()) {
        float x = 0;
        std::size_t i = begin;
        std::size_t lastBreak = std::string::npos;  // line may end before this index
        std::size_t end = chars.size();
        // One past the end marks that no line follows; the newline and wrap branches replace it
        // with a real start.
        std::size_t next = chars.size() + 1;
        for (; i < chars.size(); ++i) {
            const char32_t c = chars[i].c;
            if (c == '\n') {
                end = i;
                next = i + 1;
                break;
            }
            // Spaces may hang over the edge without causing a wrap. Requiring i > begin puts at
            // least one character on each line; in a very narrow rectangle the loop would
            // otherwise make no progress.
            if (wrap && x + advance[i] > rect.width + 0.01f && i > begin && c != ' ') {
                if (lastBreak != std::string::npos && lastBreak > begin) {
                    end = lastBreak;
                } else {
                    end = i;
                    // Records a break inside a word, which makes the best-fit search in Layout()
                    // reject this size.
                    layout.brokeWord = true;
                }
                next = end;
                while (next < chars.size() && chars[next].c == ' ') ++next;
                break;
            }
            x += advance[i];
            if (c == ' ')
                lastBreak = i;
            else if (IsBreakAnywhere(c))
                lastBreak = i;                                                  // may break before a CJK character
            if (IsBreakAnywhere(c) && i + 1 < chars.size()) lastBreak = i + 1;  // and after it
        }
        Line line{begin, end, 0, fontSize};
        // Lines followed by another one lose their trailing spaces, so these do not shift centred
        // or right-aligned text. The last line keeps them.
        std::size_t trimmed = end;
        while (trimmed > begin && chars[trimmed - 1].c == ' ' && next != chars.size() + 1) --trimmed;
        for (std::size_t k = begin; k < trimmed; ++k) {
            line.width += advance[k];
            // Starts from fontSize, so a larger size tag raises the line while a smaller one does
            // not lower it.
            line.maxSize = std::max(line.maxSize, chars[k].size);
        }
        line.end = trimmed;
        lines.push_back(line);
        if (next > chars.size()) break;
        begin = next;
    }

    // Vertical placement: line heights from the largest size on each line.
    std::vector<float> lineHeight(lines.size());
    std::vector<float> ascent(lines.size());
    float total = 0;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const LineMetrics m = Metrics(pixelSize(lines[l].maxSize));
        ascent[l] = m.ascender / scale;
        lineHeight[l] = m.height / scale * settings.lineSpacing;
        // Line spacing counts between lines but not after the last: three lines of height 20 with
        // spacing 1.5 total 30 + 30 + 20 = 80.
        total += l + 1 < lines.size() ? lineHeight[l] : m.height / scale;
    }
    const int anchor = static_cast<int>(settings.alignment);
    // The alignment value is row times three plus column. A value of 5 gives 2 * 0.5 = 1 across,
    // the right edge, and 1 * 0.5 down, the middle.
    const float hFactor = (anchor % 3) * 0.5f;
    const float vFactor = (anchor / 3) * 0.5f;
    // Top of the first line. The spare height is negative when the text is too tall, so centred
    // text then sticks out equally above and below.
    const float top = rect.y + rect.height - (rect.height - total) * vFactor;

    float baseline = top;
    float widest = 0;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        baseline -= ascent[l];
        // Takes the spacing out again, so a line is judged by its own height and not by the gap
        // after it.
        const float lineBottom = baseline - (lineHeight[l] / settings.lineSpacing - ascent[l]);
        // Drops this line and the ones below once it passes the bottom by more than half a unit.
        // Trial layouts pass clip = false, so their lineCount covers the whole text.
        if (clip && settings.verticalOverflow == VerticalWrapMode::Truncate && lineBottom < rect.y - 0.5f &&
            total > rect.height)
            break;
        widest = std::max(widest, line.width);
        ++layout.lineCount;
        float pen = rect.x + (rect.width - line.width) * hFactor;
        // Whole pixels keep glyphs sharp.
        const float snappedBaseline = std::round(baseline * scale) / scale;
        for (std::size_t k = line.begin; k < line.end; ++k) {
            const StyledChar& sc = chars[k];
            const Glyph& g = GetGlyph(sc.c, pixelSize(sc.size), sc.bold);
            if (g.width > 0 && g.height > 0) {
                GlyphQuad quad;
                // Only the quad is rounded to a pixel; the pen keeps its exact position, so
                // rounding errors do not add up along the line.
                const float x0 = std::round(pen * scale + g.left) / scale;
                const float y1 = snappedBaseline + g.top / scale;
                quad.rect = {x0, y1 - g.height / scale, g.width / scale, g.height / scale};
                quad.uv0 = g.uv0;
                quad.uv1 = g.uv1;
                quad.page = g.page;
                quad.hasColor = sc.hasColor;
                quad.color = sc.color;
                layout.quads.push_back(quad);
            }
            pen += advance[k];
        }
        baseline -= lineHeight[l] - ascent[l];
    }
    // The height is that of the whole text even if lines were cut, while the width covers just the
    // lines placed.
    layout.size = {widest, total};
    return layout;
}

TextLayout Font::Layout(std::string_view utf8, const Rect& rect, const TextSettings& settings) {
    if (settings.bestFit) {
        const int high = std::max(settings.bestFitMaxSize, settings.bestFitMinSize);
        // The largest size above low that fits, within lines lines when lines > 0.
        auto fitting = [&](int low, int lines) -> std::optional<int> {
            // Tries sizes from the top down with a full layout each time, so a wide range on long
            // text is costly. low itself is not tried.
            for (int size = high; size > low; --size) {
                const TextLayout trial = LayoutAtSize(utf8, rect, settings, size, false);
                // Wrapped text is kept within the width by the line breaking, so only overflowing
                // text is checked here.
                const bool fitsWidth =
                    settings.horizontalOverflow == HorizontalWrapMode::Wrap || trial.size.x <= rect.width;
                if (trial.size.y <= rect.height && fitsWidth && !trial.brokeWord &&
                    (lines <= 0 || trial.lineCount <= lines))
                    return size;
            }
            return std::nullopt;
        };
        std::optional<int> size;
        // A limited number of lines is preferred, then dropped. With sizes 10 to 40, a lines
        // minimum of 20 and one line, it tries 40 to 20 on one line, then 40 to 11 on any number,
        // and finally takes 10 without testing it.
        if (settings.bestFitLines > 0) size = fitting(settings.bestFitLinesMinSize - 1, settings.bestFitLines);
        if (!size) size = fitting(settings.bestFitMinSize, 0);
        return LayoutAtSize(utf8, rect, settings, size.value_or(settings.bestFitMinSize), true);
    }
    return LayoutAtSize(utf8, rect, settings, settings.fontSize, true);
}

// Runs the normal layout with best fit and truncation off and keeps just the size. A maxWidth of 0
// or less means no wrapping. Glyphs it meets for the first time are rasterised into the atlas, as
// when drawing.
Vector2 Font::Measure(std::string_view utf8, const TextSettings& settings, float maxWidth) {
    TextSettings s = settings;
    s.bestFit = false;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.horizontalOverflow = maxWidth > 0 ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow;
    return LayoutAtSize(utf8, Rect{0, 0, maxWidth > 0 ? maxWidth : 1e9f, 0}, s, s.fontSize, false).size;
}

}  // namespace engine
