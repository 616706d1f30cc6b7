// Windows as templates: one window template using every UI component comes out with its
// settings, its references resolved (scroll view parts, input field parts, button target) and
// its sprites taken from an atlas by resource path; it then works when tapped. Bad settings are
// reported and the defaults kept.
#include "engine/assets/template.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../render/render_fixture.h"
#include "engine/assets/resources.h"
#include "engine/render/image_io.h"
#include "engine/ui/circular_scroll.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_registry.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

// Parsed at run time from a file that SetUp writes. Node names double as lookup paths in the
// tests, so renaming one means changing the matching string below. The last node, odd, carries an
// unknown image type and a sprite that the atlas does not list; both are deliberate, and
// everything else here has to load without an error.
constexpr const char* kWindow = R"({
  "name": "Win_TestWindow",
  "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
  "components": [ { "type": "CanvasGroup", "alpha": 0.5 } ],
  "children": [ { "name": "Root", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
    "children": [
      { "name": "btnStart",
        "rect": { "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "anchoredPosition": [0, 150], "sizeDelta": [300, 100] },
        "components": [
          { "type": "Image", "sprite": "Atlas/Test/btnGreen", "imageType": "Sliced", "color": "#FFFFFFFF" },
          { "type": "Button", "transition": "Scale", "pressedScale": 0.9, "targetGraphic": "./Text",
            "colors": { "pressed": "#808080FF", "fadeDuration": 0.2 } } ],
        "children": [ { "name": "Text", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
          "components": [ { "type": "Text", "text": "开始游戏", "fontSize": 40, "alignment": "MiddleCenter",
                            "color": "#FF980BFF", "raycastTarget": false } ] } ] },
      { "name": "coin", "rect": { "anchoredPosition": [0, 400] },
        "components": [ { "type": "Image", "sprite": "Atlas/Test/coin", "setNativeSize": true } ] },
      { "name": "fillBg", "rect": { "sizeDelta": [400, 40] }, "children": [
        { "name": "imgFill", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
          "components": [ { "type": "Image", "imageType": "Filled", "fillMethod": "Horizontal", "fillOrigin": 0,
                            "fillAmount": 0.25 } ] } ] },
      { "name": "imgCtrl", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
        "active": false,
        "components": [ { "type": "Image", "color": [0, 0, 0, 0] }, { "type": "EventTrigger" } ] },
      { "name": "SR", "rect": { "anchoredPosition": [0, -200], "sizeDelta": [420, 300] },
        "components": [ { "type": "Image" }, { "type": "ScrollRect", "movementType": "Clamped", "inertia": false },
          { "type": "CircularScroll", "columns": 2, "cellSize": [200, 100], "spacing": [10, 10],
            "cellTemplate": { "name": "cell", "rect": {}, "components": [ { "type": "Image" } ],
                              "children": [ { "name": "id", "rect": {}, "components": [ { "type": "Text" } ] } ] } } ],
        "children": [ { "name": "Viewport", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
          "components": [ { "type": "RectMask2D" } ],
          "children": [ { "name": "content", "rect": { "sizeDelta": [420, 10] } } ] } ] },
      { "name": "AddLevel", "rect": { "anchoredPosition": [0, 300] }, "children": [
        { "name": "InputField", "rect": { "sizeDelta": [300, 60] },
          "components": [ { "type": "Image" },
            { "type": "InputField", "contentType": "IntegerNumber", "characterLimit": 4, "text": "12" } ],
          "children": [
            { "name": "Text", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
              "components": [ { "type": "Text" } ] },
            { "name": "Placeholder", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
              "components": [ { "type": "Text", "text": "关卡" } ] } ] } ] },
      { "name": "list", "rect": { "sizeDelta": [200, 10] },
        "components": [ { "type": "VerticalLayoutGroup", "spacing": 5, "padding": [0, 0, 10, 10] },
                        { "type": "ContentSizeFitter", "verticalFit": "PreferredSize" } ],
        "children": [ { "name": "a", "rect": { "sizeDelta": [200, 50] } },
                      { "name": "b", "rect": { "sizeDelta": [200, 70] } } ] },
      { "name": "odd", "rect": {},
        "components": [ { "type": "Image", "imageType": "Wobbly", "sprite": "Atlas/Test/nothing" } ] }
    ] } ]
})";

// Gives every test its own freshly written resource folder and its own instance of the window
// under layers[0], so a test may click, type and fill lists without affecting the next one.
struct TemplateTest : UiTest {
    std::filesystem::path dir;
    // Collects error lines from just before the window is made until TearDown.
    std::unique_ptr<render_test::ErrorLines> errors;
    GameObject* window = nullptr;

    void SetUp() override {
        UiTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // folder. Tests within one process share the name, which is why the folder is emptied
        // first.
        dir = std::filesystem::path(testing::TempDir()) / ("popdoll_ui_template_" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "Atlas");
        std::filesystem::create_directories(dir / "ui");
        // A 64 × 32 atlas: a nine-slice button on the left, a coin on the right.
        render::Image picture{64, 32, std::vector<std::uint8_t>(64 * 32 * 4, 255)};
        ASSERT_TRUE(render::WritePng((dir / "Atlas/Test.png").string(), picture));
        // The resource path Atlas/Test/coin is this file's path without its extension plus a
        // sprite name. Both sprites fit inside the 64 × 32 picture: the coin ends at 32 + 24 = 56
        // across and 4 + 20 = 24 down.
        std::ofstream(dir / "Atlas/Test.json")
            << R"({"sprites": [{"name": "btnGreen", "x": 0, "y": 0, "w": 32, "h": 32, "border": [8, 8, 8, 8]},
                              {"name": "coin", "x": 32, "y": 4, "w": 24, "h": 20}]})";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the template is loaded from the file.
        std::ofstream(dir / "ui/Win_TestWindow.json") << kWindow;
        Resources::SetRoot(dir);
        RegisterUiComponents();
        // Has to exist before Instantiate, because the errors for the odd node are raised while
        // the window is being made.
        errors = std::make_unique<render_test::ErrorLines>();
        window = Instantiate(Resources::Load<Template>("ui/Win_TestWindow"), layers[0]);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // window without checking it.
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the error collector goes first, then the base fixture, and the
        // files last.
        errors.reset();
        UiTest::TearDown();
        std::filesystem::remove_all(dir);
    }
    // Paths start below the window object, hence the leading Root/. A path that leads nowhere
    // gives null, so tests that use the result directly depend on the path being present in
    // kWindow.
    template <typename T>
    T* Control(const char* path) const {
        Transform* t = window->transform()->Find(path);
        return t ? t->gameObject()->GetComponent<T>() : nullptr;
    }
};

TEST_F(TemplateTest, SettingsAndReferencesComeThrough) {
    auto* button = Control<Button>("Root/btnStart");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->transition, Transition::Scale);
    EXPECT_FLOAT_EQ(button->pressedScale, 0.9f);
    EXPECT_FLOAT_EQ(button->colors.fadeDuration, 0.2f);
    // The template wrote ./Text, which is resolved from the object holding the Button. Comparing
    // pointers proves it is that very label and not merely one with equal settings.
    EXPECT_EQ(button->targetGraphic.Get(), Control<Text>("Root/btnStart/Text")) << "a path from the button itself";

    auto* image = Control<Image>("Root/btnStart");
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite->name, "btnGreen");
    EXPECT_EQ(image->type, ImageType::Sliced);
    // The border comes from the atlas description, not from the window template.
    EXPECT_EQ(image->sprite->border, Vector4(8));
    // The template gives the coin a position but no size, so 24 × 20 can only come from
    // setNativeSize and the sprite's w and h.
    EXPECT_EQ(window->transform()->Find("Root/coin")->gameObject()->rectTransform()->sizeDelta, Vector2(24, 20))
        << "native size of the coin sprite";

    auto* label = Control<Text>("Root/btnStart/Text");
    EXPECT_EQ(label->text(), "开始游戏");
    EXPECT_EQ(label->fontSize, 40);
    EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
    // Hex 98 is 152 and 0B is 11, each divided by 255.
    EXPECT_EQ(label->color, Color(1, 152 / 255.0f, 11 / 255.0f, 1));
    EXPECT_FALSE(label->raycastTarget);

    auto* fill = Control<Image>("Root/fillBg/imgFill");
    EXPECT_EQ(fill->type, ImageType::Filled);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.25f);
    // imgCtrl is inactive in the template, so this also shows that inactive objects are built and
    // can be found by path.
    EXPECT_NE(Control<EventTrigger>("Root/imgCtrl"), nullptr);
    EXPECT_FLOAT_EQ(window->GetComponent<CanvasGroup>()->alpha, 0.5f);

    auto* scroll = Control<ScrollRect>("Root/SR");
    EXPECT_EQ(scroll->movementType, MovementType::Clamped);
    // The template names neither a viewport nor a content for the ScrollRect; both references have
    // to be found among its children.
    EXPECT_EQ(scroll->viewport.Get(), window->transform()->Find("Root/SR/Viewport"));
    EXPECT_EQ(scroll->content.Get(), window->transform()->Find("Root/SR/Viewport/content"));

    auto* input = Control<InputField>("Root/AddLevel/InputField");
    EXPECT_EQ(input->contentType, ContentType::IntegerNumber);
    EXPECT_EQ(input->characterLimit, 4);
    EXPECT_EQ(input->text(), "12");
    // The field's initial text must also reach its child Text, and since the field is not empty
    // the placeholder is switched off.
    EXPECT_EQ(Control<Text>("Root/AddLevel/InputField/Text")->text(), "12");
    EXPECT_FALSE(Control<Text>("Root/AddLevel/InputField/Placeholder")->enabled());

    // The fitter's height exists only after a layout pass; the template itself says 10. The sum is
    // top padding, row a, spacing, row b and bottom padding: 145.
    canvas->Rebuild();
    EXPECT_FLOAT_EQ(window->transform()->Find("Root/list")->gameObject()->rectTransform()->rect().height,
                    10 + 50 + 5 + 70 + 10);
}

TEST_F(TemplateTest, BadSettingsAreReportedAndDefaultsKept) {
    auto* odd = Control<Image>("Root/odd");
    EXPECT_EQ(odd->type, ImageType::Simple);
    EXPECT_EQ(odd->sprite, Sprite::Missing()) << "a missing sprite shows as the placeholder";
    // Exactly two lines means that nothing else in the window was reported. The assertion is fatal
    // because the next checks index into the list.
    ASSERT_EQ(errors->lines.size(), 2u);
    // The order is part of the expectation: the image type is reported before the sprite.
    EXPECT_NE(errors->lines[0].find("imageType"), std::string::npos) << errors->lines[0];
    EXPECT_NE(errors->lines[1].find("Atlas/Test/nothing"), std::string::npos) << errors->lines[1];
}

TEST_F(TemplateTest, TheWindowWorks) {
    int clicks = 0;
    auto* button = Control<Button>("Root/btnStart");
    button->onClick.AddListener(ListenerKey::Named(this, "start"), [&clicks] { ++clicks; });
    // The label is stretched over the whole button, so this tap lands on both. Only raycastTarget
    // being false on the label lets the button receive it.
    Tap(CenterOf(button->gameObject()->rectTransform()));
    EXPECT_EQ(clicks, 1) << "the label lets the tap through to the button";

    auto* list = Control<CircularScroll>("Root/SR");
    std::vector<std::string> filled;
    // The fill callback is set before ShowList, which calls it at once for each cell in view; no
    // frame has to run in between.
    list->Init([&filled](GameObject* cell, int id) {
        cell->transform()->Find("id")->gameObject()->GetComponent<Text>()->SetText(std::to_string(id));
        filled.push_back(std::to_string(id));
    });
    // Rows start at 0, 110 and 220, all above the lower edge at 300. The fourth would start at
    // 330, so id 7 gets no cell.
    list->ShowList(7);
    // 300 tall with rows 110 apart: three rows of two.
    EXPECT_EQ(filled, (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(list->createdCount(), 6);

    auto* input = Control<InputField>("Root/AddLevel/InputField");
    std::string ended;
    input->onEndEdit.AddListener(ListenerKey::Named(this, "level"), [&ended](const std::string& t) { ended = t; });
    Tap(CenterOf(input->gameObject()->rectTransform()));
    // The tap gave the field focus with 12 already in it. Of the typed characters x and a are
    // refused, 3 and 4 are appended, and 5 would exceed the limit of four.
    EventSystem::Current().OnTextInput("x3a45");
    // Return ends the edit, and that is what hands the final text to the onEndEdit listener.
    EventSystem::Current().OnKey("Return");
    EXPECT_EQ(ended, "1234") << "digits only, four at most";
}

}  // namespace
}  // namespace ui_test
