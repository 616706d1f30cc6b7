// The one-line input field: a tap starts editing with the platform's text input on, typing and
// editing keys change the text, the edit ends (Return, a tap elsewhere, Escape restoring the old
// text) with the text delivered to onEndEdit, and the content type and limit filter what goes in.
#include "engine/ui/input_field.h"

#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace ui_test {
namespace {

// Drives one input field through taps, text and keys, and checks its stored text, the label that
// shows it, the placeholder and what onEndEdit delivered. Type and Key hand events straight to the
// EventSystem, so they reach the field only after a tap has selected it; one test instead queues
// them in Input and lets a frame carry them over. The ended list collects the delivered texts in
// order, so a missing or doubled delivery shows up. The filter suite reuses the same scene with
// one row per content type or limit.
struct InputFieldTest : UiTest {
    InputField* field = nullptr;
    Text* shown = nullptr;
    Image* placeholder = nullptr;
    std::vector<std::string> ended;
    void SetUp() override {
        UiTest::SetUp();
        RectTransform* r = Box("InputField", layers[0], {0.5f, 0.5f}, {0, 200}, {400, 80});
        AddImage(r);
        RectTransform* text = Stretch("Text", r);
        shown = &text->gameObject()->AddComponent<Text>();
        shown->fontSize = 32;
        shown->alignment = TextAnchor::MiddleLeft;
        placeholder = &AddImage(Stretch("Placeholder", r));
        // Added last, as a template adds it: its Awake finds the children.
        field = &r->gameObject()->AddComponent<InputField>();
        // Keyed by the fixture and a name; the lambda captures the fixture to append to its list.
        field->onEndEdit.AddListener(ListenerKey::Named(this, "end"),
                                     [this](const std::string& t) { ended.push_back(t); });
        // A raycast target well away from the field, so that a tap there lands on another object.
        AddImage(Box("Elsewhere", layers[0], {0.5f, 0.5f}, {0, -300}, {200, 200}));
    }
    Vector2 FieldCentre() const { return CenterOf(field->gameObject()->rectTransform()); }
    Vector2 ElsewhereCentre() const { return CenterOf(static_cast<RectTransform*>(layers[0]->Find("Elsewhere"))); }
    void Type(const std::string& s) { EventSystem::Current().OnTextInput(s); }
    void Key(const char* name) { EventSystem::Current().OnKey(name); }
};

TEST_F(InputFieldTest, TapTypeAndTapAwayDeliversTheText) {
    EXPECT_FALSE(Input::textInputActive());
    Tap(FieldCentre());
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(Input::textInputActive()) << "the keyboard comes up";
    // Focus alone does not hide the placeholder; the field is still empty here.
    EXPECT_TRUE(placeholder->enabled());
    Type("30");
    Type("2");
    EXPECT_EQ(field->text(), "302");
    EXPECT_EQ(shown->text(), "302");
    EXPECT_FALSE(placeholder->enabled()) << "the placeholder hides once there is text";
    EXPECT_TRUE(ended.empty());
    Tap(ElsewhereCentre());
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(Input::textInputActive());
    EXPECT_EQ(ended, (std::vector<std::string>{"302"}));
}

TEST_F(InputFieldTest, ReturnEndsTheEditAndEscapePutsTheOldTextBack) {
    Tap(FieldCentre());
    Type("1005");
    Key("Return");
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(EventSystem::Current().currentSelectedGameObject(), nullptr);
    // Return also cleared the selection, so a new tap is needed before typing. The caret then
    // stands at the end, which is why 99 is appended to 1005.
    Tap(FieldCentre());
    Type("99");
    EXPECT_EQ(field->text(), "100599");
    Key("Escape");
    EXPECT_EQ(field->text(), "1005");
    // Escape delivers too: the second entry is the restored text, not the abandoned 100599.
    EXPECT_EQ(ended, (std::vector<std::string>{"1005", "1005"}));
}

TEST_F(InputFieldTest, EditingKeysMoveTheCaretAndDelete) {
    Tap(FieldCentre());
    Type("关卡35");
    // The caret goes from after the 5 to between 3 and 5, so Backspace removes the character
    // before it.
    Key("Left");
    Key("Backspace");  // deletes the 3
    EXPECT_EQ(field->text(), "关卡5");
    Key("Home");
    // Delete removes the character after the caret, here the first one, and leaves the caret at 0.
    Key("Delete");
    EXPECT_EQ(field->text(), "卡5");
    Type("第");
    EXPECT_EQ(field->text(), "第卡5");
    // The caret counts characters: the one just typed is three bytes in UTF-8 but moves it by 1.
    EXPECT_EQ(field->caretPosition(), 1);
    Key("End");
    Key("Backspace");
    EXPECT_EQ(field->text(), "第卡");
}

TEST_F(InputFieldTest, CaretShowsWhileEditingAfterTheTypedText) {
    Tap(FieldCentre());
    // A frame has to pass before the caret object is looked up, and again after typing before its
    // new position is read.
    Frame();
    Transform* caret = shown->transform()->Find("Caret");
    ASSERT_NE(caret, nullptr);
    EXPECT_TRUE(caret->gameObject()->activeSelf());
    const float emptyX = ui::ScreenRect(*static_cast<RectTransform*>(caret)).x;
    Type("12345");
    Frame();
    const float typedX = ui::ScreenRect(*static_cast<RectTransform*>(caret)).x;
    // The bound is 75 pixels: five digits at a cautious 10 units each, times 1.5 pixels per unit.
    EXPECT_GT(typedX - emptyX, 5 * 10 * 1.5f) << "five digits of size 32 push it right";
    int shownFrames = 0;
    // The loose bounds require the caret to be both shown and hidden within 120 frames without
    // fixing the blink's period or phase.
    for (int i = 0; i < 120; ++i) {
        Frame();
        if (caret->gameObject()->activeSelf()) ++shownFrames;
    }
    EXPECT_GT(shownFrames, 20) << "it blinks";
    EXPECT_LT(shownFrames, 100);
    Key("Return");
    // No frame runs after Return, so ending the edit must hide the caret at once.
    EXPECT_FALSE(caret->gameObject()->activeSelf());
}

TEST_F(InputFieldTest, PlatformTextReachesTheSelectedField) {
    // With the hook installed, a frame passes queued input on to the EventSystem, the path the
    // other tests bypass.
    const int hook = EventSystem::Current().Install(Scene::Current());
    Input::BeginFrame();
    // The tap gets a frame of its own, so the field is already selected when the text arrives.
    Input::PushPointer(PointerPhase::Down, FieldCentre());
    Input::PushPointer(PointerPhase::Up, FieldCentre());
    Frame();
    Input::BeginFrame();
    Input::PushText("30");
    // Text and Return share one frame; the text has to be applied first, or the edit would end
    // without the 30.
    Input::PushKey({"Return", true, false});
    Frame();
    // Removed again so that the hook does not outlive this test on the scene.
    Scene::Current().RemoveStageHook(hook);
    EXPECT_EQ(ended, (std::vector<std::string>{"30"}));
}

TEST_F(InputFieldTest, TypingGoesNowhereWithoutAnEdit) {
    Type("12");
    EXPECT_EQ(field->text(), "");
    field->SetInteractable(false);
    Tap(FieldCentre());
    EXPECT_FALSE(field->isFocused());
}

struct FilterCase {
    const char* name;
    ContentType type;
    // 0 means no limit.
    int limit;
    const char* typed;
    const char* expected;
};

class Filters : public InputFieldTest, public testing::WithParamInterface<FilterCase> {};

TEST_P(Filters, ContentTypeAndLimitDecideWhatGoesIn) {
    const FilterCase& c = GetParam();
    field->contentType = c.type;
    field->characterLimit = c.limit;
    Tap(FieldCentre());
    // The whole string arrives as one event, so filtering works character by character within it.
    Type(c.typed);
    EXPECT_EQ(field->text(), c.expected);
}

// Unwanted characters are dropped one at a time and the rest is kept. For "-x0-3" the first minus
// leads and stays, the x goes, and the second minus goes because a 0 already precedes it, giving
// "-03". In "1.2.5" just the second point is lost. With a limit of 3, the first three of four
// characters remain although they take nine bytes.
const FilterCase kFilters[] = {
    {"StandardTakesAnything", ContentType::Standard, 0, "x03 阶段", "x03 阶段"},
    {"StandardDropsLineBreaks", ContentType::Standard, 0, "30\n2", "302"},
    {"IntegerKeepsDigitsAndALeadingMinus", ContentType::IntegerNumber, 0, "-x0-3", "-03"},
    {"DecimalTakesOnePoint", ContentType::DecimalNumber, 0, "1.2.5", "1.25"},
    {"AlphanumericDropsOthers", ContentType::Alphanumeric, 0, "ab_3 关", "ab3"},
    {"LimitCountsCharactersNotBytes", ContentType::Standard, 3, "阶段一二", "阶段一"},
};
INSTANTIATE_TEST_SUITE_P(Ui, Filters, testing::ValuesIn(kFilters),
                         [](const testing::TestParamInfo<FilterCase>& p) { return std::string(p.param.name); });

TEST_F(InputFieldTest, PasswordShowsStars) {
    field->contentType = ContentType::Password;
    // Set without any edit under way: the label is masked immediately, while text() keeps the real
    // content.
    field->SetText("abc");
    EXPECT_EQ(shown->text(), "***");
    EXPECT_EQ(field->text(), "abc");
}

}  // namespace
}  // namespace ui_test
