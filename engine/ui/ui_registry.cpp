// Settings readers of the UI components. Enumerations are read as a member name or a number;
// references are paths from the template root, or from the component's own object when they
// start with "./".
#include "engine/ui/ui_registry.h"

#include <initializer_list>
#include <utility>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/base/enum_names.h"
#include "engine/ui/canvas.h"
#include "engine/ui/circular_scroll.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"

namespace engine {
namespace {

using json = nlohmann::json;
using namespace json_read;

template <typename E>
using Names = std::initializer_list<std::pair<std::string_view, E>>;

template <typename E>
E Enum(const json& j, const char* key, E fallback, Names<E> names, const GameObject& go, TemplateContext& ctx) {
    const auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (it->is_number_integer()) {
        const int v = it->get<int>();
        for (const auto& [name, value] : names)
            if (static_cast<int>(value) == v) return value;
    } else if (it->is_string()) {
        const std::string text = it->get<std::string>();
        for (const auto& [name, value] : names)
            if (EqualsIgnoreCase(name, text)) return value;
    }
    ctx.Warn(go, std::string("unknown ") + key + " " + it->dump() + "; the default kept");
    return fallback;
}

// Path of go below the template root ("" for the root).
std::string PathInTemplate(const GameObject& go, const TemplateContext& ctx) {
    std::string path;
    for (const Transform* t = go.transform(); t && t->gameObject() != ctx.root(); t = t->parent())
        path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
    return path;
}

// Resolve a reference setting once the tree is complete; assign gets null when it names nothing.
void Reference(const json& j, const char* key, const GameObject& go, TemplateContext& ctx,
               std::function<void(GameObject*)> assign) {
    std::string path = String(j, key);
    if (!j.contains(key)) return;
    if (path.rfind("./", 0) == 0) {
        const std::string own = PathInTemplate(go, ctx);
        path = own.empty() ? path.substr(2) : own + "/" + path.substr(2);
    }
    ctx.ResolveLater(std::move(path), std::move(assign));
}

template <typename T>
T* ComponentOf(GameObject* go) {
    return go ? go->GetComponent<T>() : nullptr;
}

Padding ReadPadding(const json& j, Padding p) {
    // [left, right, top, bottom] or the four names.
    if (const auto it = j.find("padding"); it != j.end() && it->is_array() && it->size() == 4)
        return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>()};
    if (const auto it = j.find("padding"); it != j.end() && it->is_object()) {
        p.left = Float(*it, "left", p.left);
        p.right = Float(*it, "right", p.right);
        p.top = Float(*it, "top", p.top);
        p.bottom = Float(*it, "bottom", p.bottom);
    }
    return p;
}

const Names<TextAnchor> kAnchors = {
    {"UpperLeft", TextAnchor::UpperLeft},       {"UpperCenter", TextAnchor::UpperCenter},
    {"UpperRight", TextAnchor::UpperRight},     {"MiddleLeft", TextAnchor::MiddleLeft},
    {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
    {"LowerLeft", TextAnchor::LowerLeft},       {"LowerCenter", TextAnchor::LowerCenter},
    {"LowerRight", TextAnchor::LowerRight}};

void ReadGraphic(Graphic& g, const json& j) {
    g.color = ColorValue(j, "color", g.color);
    g.raycastTarget = Bool(j, "raycastTarget", g.raycastTarget);
}

void ReadSelectable(Selectable& s, const json& j, TemplateContext& ctx) {
    const GameObject& go = *s.gameObject();
    s.SetInteractable(Bool(j, "interactable", s.interactable()));
    s.transition =
        Enum(j, "transition", s.transition,
             {{"None", Transition::None}, {"ColorTint", Transition::ColorTint}, {"Scale", Transition::Scale}}, go, ctx);
    s.pressedScale = Float(j, "pressedScale", s.pressedScale);
    if (const auto it = j.find("colors"); it != j.end() && it->is_object()) {
        ColorBlock& c = s.colors;
        c.normalColor = ColorValue(*it, "normal", c.normalColor);
        c.highlightedColor = ColorValue(*it, "highlighted", c.highlightedColor);
        c.pressedColor = ColorValue(*it, "pressed", c.pressedColor);
        c.selectedColor = ColorValue(*it, "selected", c.selectedColor);
        c.disabledColor = ColorValue(*it, "disabled", c.disabledColor);
        c.colorMultiplier = Float(*it, "colorMultiplier", c.colorMultiplier);
        c.fadeDuration = Float(*it, "fadeDuration", c.fadeDuration);
    }
    Selectable* self = &s;
    Reference(j, "targetGraphic", go, ctx,
              [self](GameObject* target) { self->targetGraphic = ComponentOf<Graphic>(target); });
}

void ReadImage(Image& image, const json& j, TemplateContext& ctx) {
    const GameObject& go = *image.gameObject();
    ReadGraphic(image, j);
    // "type" names the component itself, so the image's kind is "imageType".
    image.type = Enum(j, "imageType", image.type,
                      {{"Simple", ImageType::Simple},
                       {"Sliced", ImageType::Sliced},
                       {"Tiled", ImageType::Tiled},
                       {"Filled", ImageType::Filled}},
                      go, ctx);
    image.fillMethod = Enum(j, "fillMethod", image.fillMethod,
                            {{"Horizontal", FillMethod::Horizontal},
                             {"Vertical", FillMethod::Vertical},
                             {"Radial90", FillMethod::Radial90},
                             {"Radial180", FillMethod::Radial180},
                             {"Radial360", FillMethod::Radial360}},
                            go, ctx);
    image.fillOrigin = Int(j, "fillOrigin", image.fillOrigin);
    image.SetFillAmount(Float(j, "fillAmount", image.fillAmount()));
    image.fillClockwise = Bool(j, "fillClockwise", image.fillClockwise);
    image.fillCenter = Bool(j, "fillCenter", image.fillCenter);
    image.preserveAspect = Bool(j, "preserveAspect", image.preserveAspect);
    image.pixelsPerUnitMultiplier = Float(j, "pixelsPerUnitMultiplier", image.pixelsPerUnitMultiplier);
    const std::string sprite = String(j, "sprite");
    if (!sprite.empty()) {
        image.sprite = ui::LoadSprite(sprite);
        if (!image.sprite) {
            ctx.Warn(go, "sprite '" + sprite + "' not found; showing the placeholder");
            image.sprite = Sprite::Missing();
        }
    }
    if (Bool(j, "setNativeSize", false)) image.SetNativeSize();
}

void ReadText(Text& text, const json& j, TemplateContext& ctx) {
    const GameObject& go = *text.gameObject();
    ReadGraphic(text, j);
    text.SetText(String(j, "text", text.text()));
    if (const std::string font = String(j, "font"); !font.empty()) {
        // A resource path without extension ("Fonts/wqy-microhei") or a file name under the root.
        std::filesystem::path file = Resources::root() / font;
        if (!file.has_extension())
            for (const char* ext : {".ttf", ".ttc", ".otf"})
                if (std::filesystem::exists(file.string() + ext)) file = file.string() + ext;
        text.font = Font::Load(file.string());
    }
    text.fontSize = Int(j, "fontSize", text.fontSize);
    text.fontStyle = Enum(j, "fontStyle", text.fontStyle,
                          {{"Normal", FontStyle::Normal},
                           {"Bold", FontStyle::Bold},
                           {"Italic", FontStyle::Italic},
                           {"BoldAndItalic", FontStyle::BoldAndItalic}},
                          go, ctx);
    text.lineSpacing = Float(j, "lineSpacing", text.lineSpacing);
    text.alignment = Enum(j, "alignment", text.alignment, kAnchors, go, ctx);
    text.horizontalOverflow =
        Enum(j, "horizontalOverflow", text.horizontalOverflow,
             {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}}, go, ctx);
    text.verticalOverflow =
        Enum(j, "verticalOverflow", text.verticalOverflow,
             {{"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow}}, go, ctx);
    text.richText = Bool(j, "richText", text.richText);
    text.resizeTextForBestFit = Bool(j, "bestFit", text.resizeTextForBestFit);
    text.resizeTextMinSize = Int(j, "minSize", text.resizeTextMinSize);
    text.resizeTextMaxSize = Int(j, "maxSize", text.resizeTextMaxSize);
}

void ReadScrollRect(ScrollRect& s, const json& j, TemplateContext& ctx) {
    const GameObject& go = *s.gameObject();
    s.horizontal = Bool(j, "horizontal", s.horizontal);
    s.vertical = Bool(j, "vertical", s.vertical);
    s.movementType = Enum(j, "movementType", s.movementType,
                          {{"Unrestricted", MovementType::Unrestricted},
                           {"Elastic", MovementType::Elastic},
                           {"Clamped", MovementType::Clamped}},
                          go, ctx);
    s.elasticity = Float(j, "elasticity", s.elasticity);
    s.inertia = Bool(j, "inertia", s.inertia);
    s.decelerationRate = Float(j, "decelerationRate", s.decelerationRate);
    ScrollRect* self = &s;
    Reference(j, "content", go, ctx, [self](GameObject* t) { self->content = t ? t->rectTransform() : nullptr; });
    Reference(j, "viewport", go, ctx, [self](GameObject* t) { self->viewport = t ? t->rectTransform() : nullptr; });
    // Without a setting: a child "Viewport" with the first child inside it as the content
    // (looked up once the children exist).
    const bool findViewport = !j.contains("viewport"), findContent = !j.contains("content");
    if (!findViewport && !findContent) return;
    ctx.ResolveLater(PathInTemplate(go, ctx), [self, findViewport, findContent](GameObject*) {
        if (findViewport)
            if (Transform* v = self->transform()->Find("Viewport"); v && v->isRect())
                self->viewport = static_cast<RectTransform*>(v);
        if (!findContent) return;
        Transform* holder = self->viewport ? static_cast<Transform*>(self->viewport.Get()) : self->transform();
        if (holder->childCount() > 0 && holder->GetChild(0)->isRect())
            self->content = static_cast<RectTransform*>(holder->GetChild(0));
    });
}

void ReadInputField(InputField& f, const json& j, TemplateContext& ctx) {
    const GameObject& go = *f.gameObject();
    ReadSelectable(f, j, ctx);
    f.contentType = Enum(j, "contentType", f.contentType,
                         {{"Standard", ContentType::Standard},
                          {"IntegerNumber", ContentType::IntegerNumber},
                          {"DecimalNumber", ContentType::DecimalNumber},
                          {"Alphanumeric", ContentType::Alphanumeric},
                          {"Password", ContentType::Password},
                          {"Pin", ContentType::Pin}},
                         go, ctx);
    f.characterLimit = Int(j, "characterLimit", f.characterLimit);
    f.readOnly = Bool(j, "readOnly", f.readOnly);
    f.caretBlinkRate = Float(j, "caretBlinkRate", f.caretBlinkRate);
    f.caretWidth = Float(j, "caretWidth", f.caretWidth);
    f.caretColor = ColorValue(j, "caretColor", f.caretColor);
    InputField* self = &f;
    Reference(j, "textComponent", go, ctx, [self](GameObject* t) { self->textComponent = ComponentOf<Text>(t); });
    Reference(j, "placeholder", go, ctx, [self](GameObject* t) { self->placeholder = ComponentOf<Graphic>(t); });
    if (j.contains("text")) {
        const std::string text = String(j, "text");
        // The text child exists only once the whole tree is built.
        ctx.ResolveLater(PathInTemplate(go, ctx), [self, text](GameObject*) { self->SetText(text); });
    }
}

void ReadCircularScroll(CircularScroll& c, const json& j, TemplateContext& ctx) {
    c.cellSize = Vec2(j, "cellSize", c.cellSize);
    c.spacing = Vec2(j, "spacing", c.spacing);
    c.columns = Int(j, "columns", c.columns);
    const Padding p = ReadPadding(j, {c.paddingLeft, c.paddingRight, c.paddingTop, c.paddingBottom});
    c.paddingLeft = p.left;
    c.paddingRight = p.right;
    c.paddingTop = p.top;
    c.paddingBottom = p.bottom;
    c.centerColumns = Bool(j, "centerColumns", c.centerColumns);
    if (const auto it = j.find("cellTemplate"); it != j.end() && it->is_object()) {
        c.cellTemplate = Template::FromJson(*it, ctx.templatePath() + "#cell");
    } else if (const std::string cell = String(j, "cell"); !cell.empty()) {
        c.cellTemplate = Resources::Load<Template>(cell);
        if (!c.cellTemplate) ctx.Warn(*c.gameObject(), "cell template '" + cell + "' not found; the list stays empty");
    }
}

void ReadLineGroup(HorizontalOrVerticalLayoutGroup& g, const json& j, TemplateContext& ctx) {
    g.padding = ReadPadding(j, g.padding);
    g.spacing = Float(j, "spacing", g.spacing);
    g.childAlignment = Enum(j, "childAlignment", g.childAlignment, kAnchors, *g.gameObject(), ctx);
    g.childControlWidth = Bool(j, "childControlWidth", g.childControlWidth);
    g.childControlHeight = Bool(j, "childControlHeight", g.childControlHeight);
    g.childForceExpandWidth = Bool(j, "childForceExpandWidth", g.childForceExpandWidth);
    g.childForceExpandHeight = Bool(j, "childForceExpandHeight", g.childForceExpandHeight);
}

}  // namespace

void RegisterUiComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterBuiltinLoaders();

    ComponentRegistry::Register<Canvas>("Canvas", [](Canvas& c, const json& j, TemplateContext&) {
        c.sortingOrder = Int(j, "sortingOrder", c.sortingOrder);
    });
    ComponentRegistry::Register<CanvasScaler>("CanvasScaler", [](CanvasScaler& s, const json& j, TemplateContext& ctx) {
        const GameObject& go = *s.gameObject();
        s.uiScaleMode = Enum(j, "uiScaleMode", s.uiScaleMode,
                             {{"ConstantPixelSize", ScaleMode::ConstantPixelSize},
                              {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize}},
                             go, ctx);
        s.referenceResolution = Vec2(j, "referenceResolution", s.referenceResolution);
        s.screenMatchMode = Enum(j, "screenMatchMode", s.screenMatchMode,
                                 {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                                  {"Expand", ScreenMatchMode::Expand},
                                  {"Shrink", ScreenMatchMode::Shrink}},
                                 go, ctx);
        s.matchWidthOrHeight = Float(j, "matchWidthOrHeight", s.matchWidthOrHeight);
        s.scaleFactor = Float(j, "scaleFactor", s.scaleFactor);
    });
    ComponentRegistry::Register<CanvasGroup>("CanvasGroup", [](CanvasGroup& g, const json& j, TemplateContext&) {
        g.SetAlpha(Float(j, "alpha", g.alpha));
        g.interactable = Bool(j, "interactable", g.interactable);
        g.blocksRaycasts = Bool(j, "blocksRaycasts", g.blocksRaycasts);
        g.ignoreParentGroups = Bool(j, "ignoreParentGroups", g.ignoreParentGroups);
    });
    ComponentRegistry::Register<RectMask2D>("RectMask2D");
    ComponentRegistry::Register<FillCanvas>("FillCanvas");
    ComponentRegistry::Register<Image>("Image", ReadImage);
    ComponentRegistry::Register<Text>("Text", ReadText);
    ComponentRegistry::Register<Button>(
        "Button", [](Button& b, const json& j, TemplateContext& ctx) { ReadSelectable(b, j, ctx); });
    ComponentRegistry::Register<EventTrigger>("EventTrigger");
    ComponentRegistry::Register<ScrollRect>("ScrollRect", ReadScrollRect);
    ComponentRegistry::Register<InputField>("InputField", ReadInputField);
    ComponentRegistry::Register<CircularScroll>("CircularScroll", ReadCircularScroll);
    ComponentRegistry::Register<HorizontalLayoutGroup>(
        "HorizontalLayoutGroup",
        [](HorizontalLayoutGroup& g, const json& j, TemplateContext& ctx) { ReadLineGroup(g, j, ctx); });
    ComponentRegistry::Register<VerticalLayoutGroup>(
        "VerticalLayoutGroup",
        [](VerticalLayoutGroup& g, const json& j, TemplateContext& ctx) { ReadLineGroup(g, j, ctx); });
    ComponentRegistry::Register<GridLayoutGroup>(
        "GridLayoutGroup", [](GridLayoutGroup& g, const json& j, TemplateContext& ctx) {
            g.padding = ReadPadding(j, g.padding);
            g.cellSize = Vec2(j, "cellSize", g.cellSize);
            g.spacing = Vec2(j, "spacing", g.spacing);
            g.childAlignment = Enum(j, "childAlignment", g.childAlignment, kAnchors, *g.gameObject(), ctx);
            g.constraint = Enum(j, "constraint", g.constraint,
                                {{"Flexible", GridLayoutGroup::Constraint::Flexible},
                                 {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
                                 {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}},
                                *g.gameObject(), ctx);
            g.constraintCount = Int(j, "constraintCount", g.constraintCount);
        });
    ComponentRegistry::Register<ContentSizeFitter>(
        "ContentSizeFitter", [](ContentSizeFitter& f, const json& j, TemplateContext& ctx) {
            const Names<FitMode> modes = {{"Unconstrained", FitMode::Unconstrained},
                                          {"PreferredSize", FitMode::PreferredSize}};
            f.horizontalFit = Enum(j, "horizontalFit", f.horizontalFit, modes, *f.gameObject(), ctx);
            f.verticalFit = Enum(j, "verticalFit", f.verticalFit, modes, *f.gameObject(), ctx);
        });
}

}  // namespace engine
