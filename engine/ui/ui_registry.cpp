// Settings readers of the UI components. Enumerations are read as a member name or a number;
// references are paths from the template root, or from the component's own object when they
// start with "./".
#include "engine/ui/ui_registry.h"

#include <utility>

#include "engine/assets/field_table.h"
#include "engine/assets/resources.h"
#include "engine/base/enum_names.h"
#include "engine/ui/canvas.h"
#include "engine/ui/circular_scroll.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"

// Fills the fields of live UI components from the JSON settings of a template. Field tables map
// setting names to members or to getter and setter pairs; the reader functions add what a table
// can't do, such as loading sprites, fonts and cell templates. Settings that point at other
// objects go through Reference or straight to the context's ResolveLater, whose callbacks hold a
// raw pointer to the component, so it must still exist when they run. RegisterUiComponents ties
// each type name to its table or reader and has to run before templates that use those names are
// built.
ENGINE_ENUM_NAMES(engine::Transition, {engine::Transition::None, "None"}, {engine::Transition::ColorTint, "ColorTint"},
                  {engine::Transition::Scale, "Scale"});
// The strings in these lists are what template files spell, so changing one breaks the templates
// that use it even when the enumerator keeps its name.
ENGINE_ENUM_NAMES(engine::ImageType, {engine::ImageType::Simple, "Simple"}, {engine::ImageType::Sliced, "Sliced"},
                  {engine::ImageType::Tiled, "Tiled"}, {engine::ImageType::Filled, "Filled"});
ENGINE_ENUM_NAMES(engine::FillMethod, {engine::FillMethod::Horizontal, "Horizontal"},
                  {engine::FillMethod::Vertical, "Vertical"}, {engine::FillMethod::Radial90, "Radial90"},
                  {engine::FillMethod::Radial180, "Radial180"}, {engine::FillMethod::Radial360, "Radial360"});
ENGINE_ENUM_NAMES(engine::FontStyle, {engine::FontStyle::Normal, "Normal"}, {engine::FontStyle::Bold, "Bold"},
                  {engine::FontStyle::Italic, "Italic"}, {engine::FontStyle::BoldAndItalic, "BoldAndItalic"});
ENGINE_ENUM_NAMES(engine::TextAnchor, {engine::TextAnchor::UpperLeft, "UpperLeft"},
                  {engine::TextAnchor::UpperCenter, "UpperCenter"}, {engine::TextAnchor::UpperRight, "UpperRight"},
                  {engine::TextAnchor::MiddleLeft, "MiddleLeft"}, {engine::TextAnchor::MiddleCenter, "MiddleCenter"},
                  {engine::TextAnchor::MiddleRight, "MiddleRight"}, {engine::TextAnchor::LowerLeft, "LowerLeft"},
                  {engine::TextAnchor::LowerCenter, "LowerCenter"}, {engine::TextAnchor::LowerRight, "LowerRight"});
ENGINE_ENUM_NAMES(engine::HorizontalWrapMode, {engine::HorizontalWrapMode::Wrap, "Wrap"},
                  {engine::HorizontalWrapMode::Overflow, "Overflow"});
// "Overflow" is also a name in the horizontal list; each list belongs to its own enum type, so the
// two don't clash.
ENGINE_ENUM_NAMES(engine::VerticalWrapMode, {engine::VerticalWrapMode::Truncate, "Truncate"},
                  {engine::VerticalWrapMode::Overflow, "Overflow"});
ENGINE_ENUM_NAMES(engine::MovementType, {engine::MovementType::Unrestricted, "Unrestricted"},
                  {engine::MovementType::Elastic, "Elastic"}, {engine::MovementType::Clamped, "Clamped"});
ENGINE_ENUM_NAMES(engine::ContentType, {engine::ContentType::Standard, "Standard"},
                  {engine::ContentType::IntegerNumber, "IntegerNumber"},
                  {engine::ContentType::DecimalNumber, "DecimalNumber"},
                  {engine::ContentType::Alphanumeric, "Alphanumeric"}, {engine::ContentType::Password, "Password"},
                  {engine::ContentType::Pin, "Pin"});
ENGINE_ENUM_NAMES(engine::ScaleMode, {engine::ScaleMode::ConstantPixelSize, "ConstantPixelSize"},
                  {engine::ScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"});
ENGINE_ENUM_NAMES(engine::ScreenMatchMode, {engine::ScreenMatchMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
                  {engine::ScreenMatchMode::Expand, "Expand"}, {engine::ScreenMatchMode::Shrink, "Shrink"});
ENGINE_ENUM_NAMES(engine::GridLayoutGroup::Constraint, {engine::GridLayoutGroup::Constraint::Flexible, "Flexible"},
                  {engine::GridLayoutGroup::Constraint::FixedColumnCount, "FixedColumnCount"},
                  {engine::GridLayoutGroup::Constraint::FixedRowCount, "FixedRowCount"});
ENGINE_ENUM_NAMES(engine::FitMode, {engine::FitMode::Unconstrained, "Unconstrained"},
                  {engine::FitMode::PreferredSize, "PreferredSize"});

namespace engine {
namespace {

using json = nlohmann::json;

// Path of go below the template root ("" for the root).
std::string PathInTemplate(const GameObject& go, const TemplateContext& ctx) {
    // Climbs from the object to the root and puts each parent's name in front: for a button inside
    // Panel the path grows from "Btn" to "Panel/Btn". The root's own name is left out. The parent
    // links are read at the moment of the call, so the object must already be attached.
    std::string path;
    for (const Transform* t = go.transform(); t && t->gameObject() != ctx.root(); t = t->parent())
        path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
    return path;
}

// Resolve a reference setting once the tree is complete; assign gets null when it names nothing.
void Reference(const json& j, const char* key, const GameObject& go, TemplateContext& ctx,
               std::function<void(GameObject*)> assign) {
    // Without the key, assign is never called and the field keeps its value; that differs from a
    // path that names nothing, which sets the field to null.
    if (!j.contains(key)) return;
    std::string path = ctx.Values().String(j, key);
    // rfind with position 0 can match only at the start, so this tests for the prefix and doesn't
    // search the rest of the path.
    if (path.rfind("./", 0) == 0) {
        const std::string own = PathInTemplate(go, ctx);
        // On the object "Panel/List", "./Viewport/Content" becomes "Panel/List/Viewport/Content".
        // On the root, own is empty and the path is used without a leading slash, giving
        // "Viewport/Content".
        path = own.empty() ? path.substr(2) : own + "/" + path.substr(2);
    }
    ctx.ResolveLater(std::move(path), std::move(assign));
}

// Passes null through, so a Reference callback can use it directly on a target that was not found.
template <typename T>
T* ComponentOf(GameObject* go) {
    return go ? go->GetComponent<T>() : nullptr;
}

const FieldTable<Padding> kPadding = {
    {"left", &Padding::left},
    {"right", &Padding::right},
    {"top", &Padding::top},
    {"bottom", &Padding::bottom},
};

// p comes in as the component's present padding and is the fallback: callers can assign the result
// without first checking whether the setting was there.
Padding ReadPadding(const json& j, Padding p, const ValueReader& values) {
    // [left, right, top, bottom] or the four names.
    const auto it = j.find("padding");
    if (it == j.end()) return p;
    if (it->is_object()) {
        kPadding.Read(p, *it, values.Part("padding"));
    } else if (const auto n = ValueKind<Rect>::Decode(*it)) {
        p = {n->x, n->y, n->width, n->height};
    } else {
        // A value of the wrong shape is reported and then treated like a missing one: p is
        // returned as it came in.
        values.Report("padding", "[left, right, top, bottom] or { \"left\": ... }", *it, "the default kept");
    }
    return p;
}

// Included as the first entry of kImage and kText, so both accept these settings. It must stay
// above them, since objects in one source file are initialised in the order they are defined.
const FieldTable<Graphic> kGraphic = {
    {"color", &Graphic::color},
    {"raycastTarget", &Graphic::raycastTarget},
};

// The keys drop the "Color" ending of the members: "pressed" inside "colors" sets pressedColor.
const FieldTable<ColorBlock> kColors = {
    {"normal", &ColorBlock::normalColor},        {"highlighted", &ColorBlock::highlightedColor},
    {"pressed", &ColorBlock::pressedColor},      {"selected", &ColorBlock::selectedColor},
    {"disabled", &ColorBlock::disabledColor},    {"colorMultiplier", &ColorBlock::colorMultiplier},
    {"fadeDuration", &ColorBlock::fadeDuration},
};

// The interactable flag is private in Selectable, hence the getter and setter pair instead of a
// member pointer.
const FieldTable<Selectable> kSelectable = {
    {"interactable", &Selectable::interactable, &Selectable::SetInteractable},
    {"transition", &Selectable::transition},
    {"pressedScale", &Selectable::pressedScale},
};

// Takes the base class so that Button and InputField share one set of settings for looks and
// interaction.
void ReadSelectable(Selectable& s, const json& j, TemplateContext& ctx) {
    const ValueReader values = ctx.Values();
    kSelectable.Read(s, j, values);
    if (j.contains("colors")) kColors.Read(s.colors, values.Object(j, "colors"), values.Part("colors"));
    Selectable* self = &s;
    // A path that names nothing, or an object without a Graphic, leaves targetGraphic null; the
    // control then falls back to the graphic on its own object at first use.
    Reference(j, "targetGraphic", *s.gameObject(), ctx,
              [self](GameObject* target) { self->targetGraphic = ComponentOf<Graphic>(target); });
}

// "sprite" and "setNativeSize" are missing here because they need a load and a method call;
// ReadImage handles them after the table.
const FieldTable<Image> kImage = {
    kGraphic,
    // "type" names the component itself, so the image's kind is "imageType".
    {"imageType", &Image::type},
    {"fillMethod", &Image::fillMethod},
    {"fillOrigin", &Image::fillOrigin},
    {"fillAmount", &Image::fillAmount, &Image::SetFillAmount},
    {"fillClockwise", &Image::fillClockwise},
    {"fillCenter", &Image::fillCenter},
    {"preserveAspect", &Image::preserveAspect},
    {"pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier},
};

void ReadImage(Image& image, const json& j, TemplateContext& ctx) {
    const ValueReader values = ctx.Values();
    kImage.Read(image, j, values);
    const std::string sprite = values.String(j, "sprite");
    // An empty name skips the load and leaves the image's sprite as it was, with no warning and no
    // placeholder.
    if (!sprite.empty()) {
        image.sprite = ui::LoadSprite(sprite);
        if (!image.sprite) {
            ctx.Warn(*image.gameObject(), "sprite '" + sprite + "' not found; showing the placeholder");
            image.sprite = Sprite::Missing();
        }
    }
    // Has to stay after the sprite is chosen, so that the call sees the sprite just loaded, or the
    // placeholder, and not the earlier one.
    if (values.Bool(j, "setNativeSize", false)) image.SetNativeSize();
}

// The best-fit keys are shorter than their members: "minSize" sets resizeTextMinSize. "font" is
// left to ReadText, which has to look for the file.
const FieldTable<Text> kText = {
    kGraphic,
    {"text", &Text::text, &Text::SetText},
    {"fontSize", &Text::fontSize},
    {"fontStyle", &Text::fontStyle},
    {"lineSpacing", &Text::lineSpacing},
    {"alignment", &Text::alignment},
    {"horizontalOverflow", &Text::horizontalOverflow},
    {"verticalOverflow", &Text::verticalOverflow},
    {"richText", &Text::richText},
    {"bestFit", &Text::resizeTextForBestFit},
    {"minSize", &Text::resizeTextMinSize},
    {"maxSize", &Text::resizeTextMaxSize},
};

void ReadText(Text& text, const json& j, TemplateContext& ctx) {
    const ValueReader values = ctx.Values();
    kText.Read(text, j, values);
    // With no font named, the component keeps the font it already has.
    if (const std::string font = values.String(j, "font"); !font.empty()) {
        // A resource path without extension ("Fonts/wqy-microhei") or a file name under the root.
        std::filesystem::path file = Resources::root() / font;
        // The loop has no break, but after a match file already ends in ".ttf", and the next turns
        // test names such as "x.ttf.ttc". So .ttf is preferred to .ttc, and .ttc to .otf. A dot in
        // the name counts as an extension: "Sans-1.5" is taken as it stands, without this search.
        // If nothing matches, the bare path goes to Font::Load.
        if (!file.has_extension())
            for (const char* ext : {".ttf", ".ttc", ".otf"})
                if (std::filesystem::exists(file.string() + ext)) file = file.string() + ext;
        text.font = Font::Load(file.string());
    }
}

const FieldTable<ScrollRect> kScrollRect = {
    {"horizontal", &ScrollRect::horizontal},     {"vertical", &ScrollRect::vertical},
    {"movementType", &ScrollRect::movementType}, {"elasticity", &ScrollRect::elasticity},
    {"inertia", &ScrollRect::inertia},           {"decelerationRate", &ScrollRect::decelerationRate},
};

// Handles each of the two references in one of two ways: a path given in the settings goes through
// Reference, a missing one is looked up by position in the finished tree.
void ReadScrollRect(ScrollRect& s, const json& j, TemplateContext& ctx) {
    const GameObject& go = *s.gameObject();
    kScrollRect(s, j, ctx);
    ScrollRect* self = &s;
    Reference(j, "content", go, ctx, [self](GameObject* t) { self->content = t ? t->rectTransform() : nullptr; });
    Reference(j, "viewport", go, ctx, [self](GameObject* t) { self->viewport = t ? t->rectTransform() : nullptr; });
    // Without a setting: a child "Viewport" with the first child inside it as the content
    // (looked up once the children exist).
    const bool findViewport = !j.contains("viewport"), findContent = !j.contains("content");
    // With both keys given there is nothing to look up, even if one of the paths later turns out
    // to name nothing.
    if (!findViewport && !findContent) return;
    // Queued after the explicit references because the content search below uses the viewport they
    // set. The callback ignores the object it is given and works from self; the path only serves
    // to queue it.
    ctx.ResolveLater(PathInTemplate(go, ctx), [self, findViewport, findContent](GameObject*) {
        if (findViewport)
            if (Transform* v = self->transform()->Find("Viewport"); v && v->isRect())
                self->viewport = static_cast<RectTransform*>(v);
        if (!findContent) return;
        // With a viewport the content is its first child; without one it is the first child of the
        // scroll object itself. Only child 0 is looked at, and if it isn't a rectangle, content
        // keeps its value. The isRect tests are what make the casts to RectTransform valid.
        Transform* holder = self->viewport ? static_cast<Transform*>(self->viewport.Get()) : self->transform();
        if (holder->childCount() > 0 && holder->GetChild(0)->isRect())
            self->content = static_cast<RectTransform*>(holder->GetChild(0));
    });
}

const FieldTable<InputField> kInputField = {
    {"contentType", &InputField::contentType}, {"characterLimit", &InputField::characterLimit},
    {"readOnly", &InputField::readOnly},       {"caretBlinkRate", &InputField::caretBlinkRate},
    {"caretWidth", &InputField::caretWidth},   {"caretColor", &InputField::caretColor},
};

// Reads the settings shared with buttons first, then the field's own, and queues whatever touches
// child objects.
void ReadInputField(InputField& f, const json& j, TemplateContext& ctx) {
    const GameObject& go = *f.gameObject();
    ReadSelectable(f, j, ctx);
    kInputField(f, j, ctx);
    InputField* self = &f;
    Reference(j, "textComponent", go, ctx, [self](GameObject* t) { self->textComponent = ComponentOf<Text>(t); });
    Reference(j, "placeholder", go, ctx, [self](GameObject* t) { self->placeholder = ComponentOf<Graphic>(t); });
    if (j.contains("text")) {
        // Read now and copied into the callback, which therefore doesn't depend on j later. It is
        // queued after the textComponent and placeholder references, so keep that order: SetText
        // is meant to run on a field whose parts are connected.
        const std::string text = ctx.Values().String(j, "text");
        // The text child exists only once the whole tree is built.
        ctx.ResolveLater(PathInTemplate(go, ctx), [self, text](GameObject*) { self->SetText(text); });
    }
}

// Padding isn't listed because this component stores it as four separate fields;
// ReadCircularScroll converts them.
const FieldTable<CircularScroll> kCircularScroll = {
    {"cellSize", &CircularScroll::cellSize},
    {"spacing", &CircularScroll::spacing},
    {"columns", &CircularScroll::columns},
    {"centerColumns", &CircularScroll::centerColumns},
};

void ReadCircularScroll(CircularScroll& c, const json& j, TemplateContext& ctx) {
    const ValueReader values = ctx.Values();
    kCircularScroll.Read(c, j, values);
    // Packs the four fields into a Padding, lets the setting replace them and unpacks the result.
    // With no setting, the lines below write back the same numbers.
    const Padding p = ReadPadding(j, {c.paddingLeft, c.paddingRight, c.paddingTop, c.paddingBottom}, values);
    c.paddingLeft = p.left;
    c.paddingRight = p.right;
    c.paddingTop = p.top;
    c.paddingBottom = p.bottom;
    // A template written inline wins over one named by "cell"; if "cellTemplate" is present but
    // isn't an object, "cell" is tried instead. The "#cell" suffix keeps the inline template's
    // path and file name distinct from those of the template around it.
    if (const auto it = j.find("cellTemplate"); it != j.end() && it->is_object()) {
        c.cellTemplate = Template::FromJson(*it, ctx.templatePath() + "#cell", ctx.file() + "#cell");
    } else if (const std::string cell = values.String(j, "cell"); !cell.empty()) {
        c.cellTemplate = Resources::Load<Template>(cell);
        // The list is still created when the load fails; cellTemplate is null and the warning
        // names the cell that was asked for.
        if (!c.cellTemplate) ctx.Warn(*c.gameObject(), "cell template '" + cell + "' not found; the list stays empty");
    }
}

// Written against the common base class, so the horizontal and vertical groups accept the same
// keys.
const FieldTable<HorizontalOrVerticalLayoutGroup> kLineGroup = {
    {"spacing", &HorizontalOrVerticalLayoutGroup::spacing},
    {"childAlignment", &HorizontalOrVerticalLayoutGroup::childAlignment},
    {"childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth},
    {"childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight},
    {"childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth},
    {"childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight},
};

void ReadLineGroup(HorizontalOrVerticalLayoutGroup& g, const json& j, TemplateContext& ctx) {
    const ValueReader values = ctx.Values();
    g.padding = ReadPadding(j, g.padding, values);
    kLineGroup.Read(g, j, values);
}

// Not registered directly like the canvas tables below: the grid also has padding, which the
// lambda in RegisterUiComponents reads first.
const FieldTable<GridLayoutGroup> kGrid = {
    {"cellSize", &GridLayoutGroup::cellSize},
    {"spacing", &GridLayoutGroup::spacing},
    {"childAlignment", &GridLayoutGroup::childAlignment},
    {"constraint", &GridLayoutGroup::constraint},
    {"constraintCount", &GridLayoutGroup::constraintCount},
};

// This table and the three after it are handed to the registry as they are, since their types need
// no loading, references or padding.
const FieldTable<Canvas> kCanvas = {
    {"sortingOrder", &Canvas::sortingOrder},
};

const FieldTable<CanvasScaler> kCanvasScaler = {
    {"uiScaleMode", &CanvasScaler::uiScaleMode},         {"referenceResolution", &CanvasScaler::referenceResolution},
    {"screenMatchMode", &CanvasScaler::screenMatchMode}, {"matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight},
    {"scaleFactor", &CanvasScaler::scaleFactor},
};

// Alpha goes through SetAlpha, while the other three settings write their members directly.
const FieldTable<CanvasGroup> kCanvasGroup = {
    {"alpha", &CanvasGroup::alpha, &CanvasGroup::SetAlpha},
    {"interactable", &CanvasGroup::interactable},
    {"blocksRaycasts", &CanvasGroup::blocksRaycasts},
    {"ignoreParentGroups", &CanvasGroup::ignoreParentGroups},
};

const FieldTable<ContentSizeFitter> kContentSizeFitter = {
    {"horizontalFit", &ContentSizeFitter::horizontalFit},
    {"verticalFit", &ContentSizeFitter::verticalFit},
};

}  // namespace

void RegisterUiComponents() {
    // The flag is set before the work begins, so a second call, even one made during registration,
    // returns at once and no type is registered twice.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterBuiltinLoaders();

    // The string is the name a template gives in "type", so it is part of the template format and
    // can't follow a class rename without changing the templates.
    ComponentRegistry::Register<Canvas>("Canvas", kCanvas);
    ComponentRegistry::Register<CanvasScaler>("CanvasScaler", kCanvasScaler);
    ComponentRegistry::Register<CanvasGroup>("CanvasGroup", kCanvasGroup);
    // Registered without a table or reader: this type takes no settings from here, and the same
    // goes for FillCanvas and EventTrigger.
    ComponentRegistry::Register<RectMask2D>("RectMask2D");
    ComponentRegistry::Register<FillCanvas>("FillCanvas");
    ComponentRegistry::Register<Image>("Image", ReadImage);
    ComponentRegistry::Register<Text>("Text", ReadText);
    // A button has no settings beyond those of Selectable; onClick isn't read from the template,
    // so its listeners have to be added in code.
    ComponentRegistry::Register<Button>(
        "Button", [](Button& b, const json& j, TemplateContext& ctx) { ReadSelectable(b, j, ctx); });
    ComponentRegistry::Register<EventTrigger>("EventTrigger");
    ComponentRegistry::Register<ScrollRect>("ScrollRect", ReadScrollRect);
    ComponentRegistry::Register<InputField>("InputField", ReadInputField);
    ComponentRegistry::Register<CircularScroll>("CircularScroll", ReadCircularScroll);
    // The lambda takes the concrete type and passes it to the reader for the base class; the
    // vertical group does the same.
    ComponentRegistry::Register<HorizontalLayoutGroup>(
        "HorizontalLayoutGroup",
        [](HorizontalLayoutGroup& g, const json& j, TemplateContext& ctx) { ReadLineGroup(g, j, ctx); });
    ComponentRegistry::Register<VerticalLayoutGroup>(
        "VerticalLayoutGroup",
        [](VerticalLayoutGroup& g, const json& j, TemplateContext& ctx) { ReadLineGroup(g, j, ctx); });
    ComponentRegistry::Register<GridLayoutGroup>("GridLayoutGroup",
                                                 [](GridLayoutGroup& g, const json& j, TemplateContext& ctx) {
                                                     const ValueReader values = ctx.Values();
                                                     g.padding = ReadPadding(j, g.padding, values);
                                                     kGrid.Read(g, j, values);
                                                 });
    ComponentRegistry::Register<ContentSizeFitter>("ContentSizeFitter", kContentSizeFitter);
}

}  // namespace engine
