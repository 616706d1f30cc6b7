// Graphics: what a UI rectangle draws. Graphic holds the colour, the tint a selectable lays
// over it, and whether the pointer can hit it; Image draws a sprite (simple, nine-slice, tiled
// or filled) or a plain rectangle; Text draws UTF-8 text with the game font (CJK included), its
// caption shown in the language in use (Captions) and shrunk to its rectangle when translated.
// Graphics draw in the canvas's walk order with the opacity of the canvas groups above them.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/base/math.h"
#include "engine/render/canvas2d.h"
#include "engine/render/font.h"
#include "engine/render/sprite.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"
#include "engine/ui/ui_element.h"

namespace engine {

class Canvas;
struct UiNode;

class Graphic : public UiElement {
public:
    Color color = Color::white();
    /// The pointer stops here (false: it passes through to what lies below).
    bool raycastTarget = true;

    void SetColor(const Color& c) { color = c; }
    /// Alpha of the colour only.
    void SetAlpha(float a) { color.a = a; }
    /// The selectable's transition colour, multiplied over the colour.
    const Color& tint() const { return tint_; }
    void SetTint(const Color& c) { tint_ = c; }

    RectTransform* rectTransform() const;
    /// The colour drawn: colour × tint, with the walk's opacity on alpha.
    Color DrawColor(float alpha) const {
        Color c = color * tint_;
        c.a *= alpha;
        return c;
    }

    /// Draw at the node the canvas walk recorded for this graphic.
    virtual void Draw(Canvas2D& out, const UiNode& node) = 0;
    /// What the content would like to measure (native sprite size, text size); zero for no
    /// preference.
    virtual Vector2 preferredSize() const { return {0, 0}; }

    Role uiRole() const override { return Role::Graphic; }

private:
    Color tint_ = Color::white();
};

class Image : public Graphic {
public:
    /// Null draws a plain rectangle of the colour.
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// See ImageStyle for what each origin means per method.
    int fillOrigin = 0;
    bool fillClockwise = true;
    /// Nine-slice: draw the middle part.
    bool fillCenter = true;
    /// Simple and filled: keep the sprite's shape inside the rectangle.
    bool preserveAspect = false;
    /// Nine-slice and tiled: more makes the borders thinner.
    float pixelsPerUnitMultiplier = 1;

    /// Share shown by a filled image, 0..1 (clamped).
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount) { fillAmount_ = math::Clamp01(amount); }

    void SetSprite(std::shared_ptr<Sprite> s) { sprite = std::move(s); }
    /// Size the rectangle to the sprite's pixels (one canvas unit per texel); nothing without a
    /// sprite.
    void SetNativeSize();

    ImageStyle style() const;
    void Draw(Canvas2D& out, const UiNode& node) override;
    Vector2 preferredSize() const override;

private:
    float fillAmount_ = 1;
};

class Text : public Graphic {
public:
    Text();

    /// Null uses the game font.
    std::shared_ptr<Font> font;
    int fontSize = 14;  ///< canvas units
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool richText = true;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    /// Off for text that is no caption (what a player typed, a language's own name): shown as set.
    bool localize = true;

    /// The caption as set, in the source language.
    const std::string& text() const { return text_; }
    void SetText(std::string text);
    /// What is drawn: the caption in the language in use, looked up again after a language change.
    const std::string& shownText() const;
    /// The caption shown differs from the one set: a translation, which shrinks (from fontSize
    /// down) until it fits the rectangle when best fit is off.
    bool translated() const;

    /// The font drawn with (the game font when none is set).
    Font& ResolvedFont() const;
    /// The settings handed to the font for a given screen scale (pixels per canvas unit).
    TextSettings settings(float pixelScale = 1) const;
    /// Size of the text in canvas units: the widest line unwrapped, and the height of the lines
    /// wrapped at the rectangle's width when wrapping is on.
    Vector2 preferredSize() const override;
    float preferredWidth() const { return preferredSize().x; }
    float preferredHeight() const { return preferredSize().y; }

    void Draw(Canvas2D& out, const UiNode& node) override;

private:
    std::string text_;
    mutable std::string shown_;
    mutable unsigned shownGeneration_ = 0;  ///< the Captions generation shown_ was looked up in; 0: stale
};

namespace ui {

/// The sprite named so in the atlas at a resource path ("Atlas/UI", "btnStart"), or null when
/// the atlas has none of that name. Atlases are read once and kept.
std::shared_ptr<Sprite> LoadSprite(std::string_view atlasPath, std::string_view spriteName);
/// The same from one path whose last part is the sprite ("Atlas/UI/btnStart").
std::shared_ptr<Sprite> LoadSprite(std::string_view path);
/// Start decoding the picture of the atlas at atlasPath ("Atlas/Weapon") on a worker thread, so
/// that the window that first shows one of its sprites does not decode it in its frame.
void PrefetchAtlas(std::string_view atlasPath);

}  // namespace ui
}  // namespace engine
