// Fonts through FreeType with glyphs rasterised on demand into atlas pages (1024 × 1024, white
// with coverage in alpha, so text and sprites share one 2D program). Layout turns UTF-8 into
// positioned glyph quads: wrapping (CJK breaks anywhere, Latin at spaces), alignment, line
// spacing, best fit and simple rich text (<color=#RRGGBBAA>, <b>, <size=N>). A font file that
// cannot be read becomes a placeholder whose every glyph is a box, with one error line.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/math.h"
#include "engine/render/texture.h"

namespace engine {

/// Where text sits in its rectangle (values as game templates write them).
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };
enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

struct TextSettings {
    int fontSize = 14;  ///< layout units (canvas units for the UI)
    float lineSpacing = 1.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    FontStyle fontStyle = FontStyle::Normal;
    bool richText = true;
    /// Shrink from bestFitMaxSize down to bestFitMinSize until the text fits without breaking a word.
    bool bestFit = false;
    int bestFitMinSize = 10;
    int bestFitMaxSize = 40;
    /// Screen pixels per layout unit: glyphs are rasterised at fontSize × pixelScale so that
    /// scaled canvases still get crisp text.
    float pixelScale = 1.0f;

    /// Under best fit, sizes down to bestFitLinesMinSize are first tried within this many lines
    /// (0: any number); only when none fits so may the text wrap onto more.
    int bestFitLines = 0;
    int bestFitLinesMinSize = 0;

    /// Best fit that only shrinks: from fontSize down to minScale of it, keeping to lines lines
    /// down to keepLinesScale of it before wrapping further. A caption written for one rectangle
    /// in another language than the one it is shown in fits its rectangle so.
    void ShrinkToFit(int lines = 0, float minScale = 0.45f, float keepLinesScale = 0.7f) {
        bestFit = true;
        bestFitMaxSize = fontSize;
        bestFitMinSize = std::max(1, static_cast<int>(fontSize * minScale));
        bestFitLines = lines;
        bestFitLinesMinSize = std::max(bestFitMinSize, static_cast<int>(fontSize * keepLinesScale));
    }
};

struct GlyphQuad {
    Rect rect;              ///< in the layout rectangle's space, y up
    Vector2 uv0;            ///< lower-left texture coordinate
    Vector2 uv1;            ///< upper-right
    int page = 0;           ///< atlas page
    bool hasColor = false;  ///< rich-text colour replaces the text colour's RGB
    Color color;
};

struct TextLayout {
    std::vector<GlyphQuad> quads;  ///< visible glyphs only (spaces make none)
    Vector2 size{0};               ///< width of the widest line, height of all lines
    int lineCount = 0;
    int fontSize = 0;        ///< the size used (differs from the setting under best fit)
    bool brokeWord = false;  ///< a word too long for the width was broken inside
};

class Font {
public:
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font();

    /// A TrueType/OpenType file (face index for collections), cached by path and face.
    static std::shared_ptr<Font> Load(const std::string& path, int faceIndex = 0);
    /// The game font (WenQuanYi Micro Hei, copied into the assets by the build).
    static std::shared_ptr<Font> Default();
    static void SetDefaultPath(const std::string& path);
    static const std::string& defaultPath();

    const std::string& name() const { return name_; }
    bool isPlaceholder() const { return face_ == nullptr; }
    /// The font has a real glyph for the character (the placeholder has none).
    bool HasCharacter(char32_t c) const;

    /// Lay out text in a rectangle (layout units, y up). Overflow settings decide what is cut.
    TextLayout Layout(std::string_view utf8, const Rect& rect, const TextSettings& settings);
    /// Size the text wants: wrapped to maxWidth when > 0, otherwise one line per '\n'.
    Vector2 Measure(std::string_view utf8, const TextSettings& settings, float maxWidth = 0);

    int pageCount() const { return static_cast<int>(pages_.size()); }
    Texture* Page(int index) const { return pages_[index].get(); }
    /// Glyphs rasterised so far (all sizes).
    std::size_t cachedGlyphCount() const { return glyphs_.size(); }

    struct Glyph {
        float advance = 0;  ///< pixels
        int left = 0;       ///< bitmap offset from the pen, pixels
        int top = 0;        ///< bitmap top above the baseline, pixels
        int width = 0;
        int height = 0;
        Vector2 uv0{0}, uv1{0};
        int page = 0;
    };

private:
    Font() = default;
    struct LineMetrics {
        float ascender;
        float descender;  ///< negative
        float height;
    };
    const Glyph& GetGlyph(char32_t c, int pixelSize, bool bold);
    LineMetrics Metrics(int pixelSize);
    bool Allocate(int width, int height, int& x, int& y, int& page);
    TextLayout LayoutAtSize(std::string_view utf8, const Rect& rect, const TextSettings& settings, int fontSize,
                            bool clip);

    std::string name_;
    void* face_ = nullptr;  ///< FT_Face; null for the placeholder
    int currentPixelSize_ = 0;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    std::vector<std::shared_ptr<Texture>> pages_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};

/// Decode UTF-8; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);

}  // namespace engine
