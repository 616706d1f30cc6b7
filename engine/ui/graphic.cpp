// Images, texts and sprites by atlas path.
#include "engine/ui/graphic.h"

#include <algorithm>
#include <filesystem>

#include "engine/assets/resources.h"
#include "engine/base/captions.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

// Screen pixels per canvas unit along the rectangle's x axis: text is rasterised at this size.
float PixelScale(const Matrix4x4& toScreen) {
    const float s = glm::length(Vector3(toScreen[0]));
    return s > 0 ? s : 1;
}

}  // namespace

RectTransform* Graphic::rectTransform() const {
    return gameObject()->rectTransform();
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!sprite || !rt) return;
    rt->SetSize(sprite->size());
}

ImageStyle Image::style() const {
    ImageStyle s;
    s.type = type;
    s.fillMethod = fillMethod;
    s.fillOrigin = fillOrigin;
    s.fillAmount = fillAmount_;
    s.fillClockwise = fillClockwise;
    s.fillCenter = fillCenter;
    s.borderScale = pixelsPerUnitMultiplier > 0 ? 1.0f / pixelsPerUnitMultiplier : 1.0f;
    s.preserveAspect = preserveAspect;
    return s;
}

void Image::Draw(Canvas2D& out, const UiNode& node) {
    out.DrawImage(node.toScreen, node.rect->rect(), sprite.get(), DrawColor(node.alpha), style());
}

Vector2 Image::preferredSize() const {
    return sprite ? sprite->size() : Vector2(0);
}

// Dark grey reads on the game's light panels; templates set their own colours.
Text::Text() {
    color = Color(0.196f, 0.196f, 0.196f, 1);
}

Font& Text::ResolvedFont() const {
    if (font) return *font;
    static const std::shared_ptr<Font> fallback = Font::Default();
    return *fallback;
}

void Text::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    shownGeneration_ = 0;
}

const std::string& Text::shownText() const {
    if (!localize || Captions::showsSource()) return text_;
    if (shownGeneration_ != Captions::generation()) {
        shown_ = Captions::Translate(text_);
        shownGeneration_ = Captions::generation();
    }
    return shown_;
}

bool Text::translated() const {
    return &shownText() == &shown_ && shown_ != text_;
}

TextSettings Text::settings(float pixelScale) const {
    TextSettings s;
    s.fontSize = fontSize;
    s.lineSpacing = lineSpacing;
    s.alignment = alignment;
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = verticalOverflow;
    s.fontStyle = fontStyle;
    s.richText = richText;
    s.bestFit = resizeTextForBestFit;
    s.bestFitMinSize = resizeTextMinSize;
    s.bestFitMaxSize = resizeTextMaxSize;
    // The template sized the rectangle for the source caption; a longer translation shrinks
    // until it fits rather than spilling out of its button, on as many lines as the source has
    // while a little shrinking does.
    if (!s.bestFit && translated()) s.ShrinkToFit(1 + static_cast<int>(std::count(text_.begin(), text_.end(), '\n')));
    s.pixelScale = pixelScale;
    return s;
}

Vector2 Text::preferredSize() const {
    const std::string& shown = shownText();
    if (shown.empty()) return {0, 0};
    // Width: the longest line unwrapped (what a label sized to its text needs). Height: the
    // lines as wrapped at the current width.
    Font& font = ResolvedFont();
    const TextSettings s = settings();
    const Vector2 unwrapped = font.Measure(shown, s, 0);
    const RectTransform* rt = rectTransform();
    if (horizontalOverflow != HorizontalWrapMode::Wrap || !rt) return unwrapped;
    return {unwrapped.x, font.Measure(shown, s, rt->rect().width).y};
}

void Text::Draw(Canvas2D& out, const UiNode& node) {
    const std::string& shown = shownText();
    if (shown.empty()) return;
    out.DrawText(node.toScreen, node.rect->rect(), ResolvedFont(), shown, DrawColor(node.alpha),
                 settings(PixelScale(node.toScreen)));
}

namespace ui {

std::shared_ptr<Sprite> LoadSprite(std::string_view atlasPath, std::string_view spriteName) {
    // Keyed by the resource path: SpriteAtlas caches by file path, which moves with the root.
    const std::filesystem::path file = Resources::root() / std::string(atlasPath);
    const std::shared_ptr<SpriteAtlas> atlas = SpriteAtlas::Load(file.string());
    const std::string name(spriteName);
    if (!atlas || !atlas->Has(name)) return nullptr;
    return atlas->GetSprite(name);
}

void PrefetchAtlas(std::string_view atlasPath) {
    SpriteAtlas::Prefetch((Resources::root() / std::string(atlasPath)).string());
}

std::shared_ptr<Sprite> LoadSprite(std::string_view path) {
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) return nullptr;
    return LoadSprite(path.substr(0, slash), path.substr(slash + 1));
}

}  // namespace ui
}  // namespace engine
