// The window widgets: the counting label, button scaling, placement by screen class, the
// event-trigger helpers and sprites from the UI atlas.
#include <gtest/gtest.h>

#include "engine/ui/event_trigger.h"
#include "engine/ui/graphic.h"
#include "game/core/tool_mgr.h"
#include "game/ui/adapt_ui.h"
#include "game/ui/anim_text.h"
#include "game/ui/button_scale.h"
#include "game/ui/util.h"
#include "windows_fixture.h"

namespace windows_test {
namespace {

using WidgetTest = WindowsTest;

// Gives each widget test a fresh 200 by 100 object under the normal canvas, so the fixture must
// have built the UI root first. The tests add a component to it, call its methods or pointer
// handlers directly, step frames where a change is animated, and read back text, scale or sprite.
// The placement tests go another way: they set the screen size, initialise BattleMgr for it and
// then instantiate a small JSON template, in that order, because the placement is checked straight
// after instantiation.
engine::GameObject* UiObject(const char* name) {
    engine::Transform* layer = UIRootTwoD::Instance()->normalCanvas.Get();
    engine::GameObject* go = engine::GameObject::Create(name, layer, true);
    go->rectTransform()->SetSizeDelta({200, 100});
    return go;
}

TEST_F(WidgetTest, AnimTextJumpsOnSmallChangesAndCountsOnLargeOnes) {
    AnimText& label = UiObject("txtGold")->AddComponent<AnimText>();
    label.SetEndStr("%");
    label.SetTarget(100);  // the first value always jumps
    EXPECT_EQ(label.text(), "100%");

    label.SetTarget(102);  // within skipNumLimit
    EXPECT_EQ(label.curValue, 102);
    EXPECT_EQ(label.text(), "102%");

    label.SetTarget(112);  // counts over 0.3 s of game time
    // A counting label keeps its old value until a frame runs; SetTarget alone changes nothing
    // visible.
    EXPECT_EQ(label.text(), "102%");
    Frames(6);  // a third of the way: 102 + 10/3, truncated
    EXPECT_EQ(label.curValue, 105);
    EXPECT_EQ(label.text(), "105%");
    // Together with the 6 frames above this makes 19, one more than the 18 that 0.3 s takes, so
    // the count has ended exactly on its target.
    Frames(13);
    EXPECT_EQ(label.curValue, 112);
    EXPECT_EQ(label.text(), "112%");

    // The step of 1.22 is cut to 1, giving 111; truncating the result 110.78 instead would give
    // 110.
    label.SetTarget(90);  // counting down truncates toward the start as well: 112 - 22/18
    Frames(1);
    EXPECT_EQ(label.curValue, 111);
    Frames(20);
    EXPECT_EQ(label.curValue, 90);

    // Hidden and shown again: the next change jumps however large it is.
    label.gameObject()->SetActive(false);
    label.gameObject()->SetActive(true);
    label.SetTarget(5000);
    EXPECT_EQ(label.text(), "5000%");
    // A change of 4 is just over the jump limit of 3, so the value stays at 5000 until frames
    // pass.
    label.SetTarget(5004);  // and counting resumes after that
    EXPECT_EQ(label.curValue, 5000);
}

TEST_F(WidgetTest, AnimTextJumpsUpToThreeEitherWayAndCountsFromFour) {
    struct Case {
        int change;
        bool jumps;
    };
    // The cases sit on both sides of the limit, in both directions: 3 still jumps, 4 already
    // counts.
    for (const Case& c : {Case{3, true}, Case{-3, true}, Case{4, false}, Case{-4, false}}) {
        // Each case needs a new label, since only a label without a value is sure to jump straight
        // to 1000.
        AnimText& label = UiObject("txtCount")->AddComponent<AnimText>();
        label.SetTarget(1000);  // the first value always jumps
        ASSERT_EQ(label.curValue, 1000);
        label.SetTarget(1000 + c.change);
        EXPECT_EQ(label.curValue, c.jumps ? 1000 + c.change : 1000) << c.change;
        EXPECT_EQ(label.text(), std::to_string(c.jumps ? 1000 + c.change : 1000)) << c.change;
        Frames(19);  // a count ends after 0.3 s
        // Both kinds end on the same value; they differ only in whether it was reached at once.
        EXPECT_EQ(label.curValue, 1000 + c.change) << c.change;
        label.gameObject()->SetActive(false);
    }
}

TEST_F(WidgetTest, ButtonScaleReactsOnlyWhereItsSwitchesAllow) {
    engine::GameObject* go = UiObject("btn");
    go->AddComponent<engine::Image>();
    go->AddComponent<engine::Button>().transition = engine::Transition::None;
    ButtonScale& scale = go->AddComponent<ButtonScale>();
    engine::PointerEventData data;

    scale.showPressed = false;
    scale.OnPointerDown(data);
    Frames(20);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1) << "pressing is ignored with showPressed off";
    // Ends the ignored press, so that the next part starts from a released button.
    scale.OnPointerUp(data);

    scale.showPressed = true;
    scale.showHover = true;
    scale.OnPointerDown(data);
    // 0.2 s is 12 frames at 60 a second; the others cover the frame on which the tween starts and
    // one to spare.
    Frames(14);  // 0.2 s once the tween starts
    EXPECT_NEAR(go->transform()->localScale().x, 0.97f, 1e-4);
    // Were the hover accepted, the scale would head for 1.03 instead of staying at 0.97.
    scale.OnPointerEnter(data);  // a hover while pressed changes nothing
    Frames(14);
    EXPECT_NEAR(go->transform()->localScale().x, 0.97f, 1e-4);
    scale.OnPointerUp(data);  // not the selected object: back to rest
    Frames(14);
    EXPECT_NEAR(go->transform()->localScale().x, 1, 1e-4);
    scale.OnPointerEnter(data);
    Frames(14);
    EXPECT_NEAR(go->transform()->localScale().x, 1.03f, 1e-4);
}

struct AdaptCase {
    // Also becomes the suffix of the test's name, so it must be unique and hold only letters and
    // digits.
    const char* name;
    int width, height;  ///< the screen: 720 × 1280 Phone, 720 × 1560 PhoneX, 768 × 1024 Ipad
    const char* adaptType;
    const char* deviceType;  ///< the rectangle's own m_deviceType
    float y;                 ///< anchored y afterwards (starting from 50)
    // The scale actually applied to the transform, which does not depend on m_deviceType.
    float scale;
    // What GetScale() reports; unlike the applied scale it is 0.75 only if m_deviceType matches
    // the Ipad screen too.
    float getScale;
};

// GoogleTest finds this by argument type, so it has to stay in the namespace of AdaptCase; without
// it a failure would print the raw bytes of the struct.
void PrintTo(const AdaptCase& c, std::ostream* os) {
    *os << c.name;
}

class AdaptTest : public WindowsTest, public testing::WithParamInterface<AdaptCase> {};

TEST_P(AdaptTest, PlacesByTheScreenClass) {
    const AdaptCase& c = GetParam();
    engine::Screen::SetSize(c.width, c.height);
    // A new BattleMgr drops what was set up for the previous screen size before Init looks at the
    // current one.
    BattleMgr::Instance() = BattleMgr();
    BattleMgr::Instance().Init();
    const std::string json = std::string(R"({"name":"bar","rect":{"anchoredPosition":[0,50]},"components":[)") +
                             R"({"type":"AdaptUI","adaptType":")" + c.adaptType + R"(","m_deviceType":")" +
                             c.deviceType + R"("}]})";
    engine::GameObject* go = engine::Instantiate(engine::Template::Parse(json, "test/bar", "bar.json"),
                                                 UIRootTwoD::Instance()->normalCanvas.Get());
    ASSERT_NE(go, nullptr);
    // No frame has run since Instantiate, so the placement must be complete when it returns.
    EXPECT_FLOAT_EQ(go->rectTransform()->anchoredPosition.y, c.y);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, c.scale);
    EXPECT_FLOAT_EQ(go->GetComponent<AdaptUI>()->GetScale(), c.getScale);
}

// Move shifts by 88 only when the screen and m_deviceType are both PhoneX: 50 - 88 = -38.
// ScaleToAnchor on the Ipad screen scales the position along with the size, 50 * 0.75 = 37.5,
// whereas Scale leaves y at 50.
INSTANTIATE_TEST_SUITE_P(
    Screens, AdaptTest,
    testing::Values(AdaptCase{"MoveOnPhoneX", 720, 1560, "Move", "PhoneX", 50 - 88, 1, 1},
                    AdaptCase{"MoveOnPhone", 720, 1280, "Move", "PhoneX", 50, 1, 1},
                    AdaptCase{"MoveMeantForPhoneOnPhoneX", 720, 1560, "Move", "Phone", 50, 1, 1},
                    AdaptCase{"ScaleOnIpadWhateverItsType", 768, 1024, "Scale", "PhoneX", 50, 0.75f, 1},
                    AdaptCase{"ScaleMeantForIpadOnIpad", 768, 1024, "Scale", "Ipad", 50, 0.75f, 0.75f},
                    AdaptCase{"ScaleOnPhoneX", 720, 1560, "Scale", "Ipad", 50, 1, 1},
                    AdaptCase{"ScaleToAnchorOnIpad", 768, 1024, "ScaleToAnchor", "PhoneX", 50 * 0.75f, 0.75f, 1},
                    AdaptCase{"ScaleToAnchorOnPhoneX", 720, 1560, "ScaleToAnchor", "PhoneX", 50, 1, 1}),
    [](const testing::TestParamInfo<AdaptCase>& p) { return std::string(p.param.name); });

TEST_F(WidgetTest, TriggerHelpersKeepOneEntryPerKind) {
    engine::EventTrigger& trigger = UiObject("imgCtrl")->AddComponent<engine::EventTrigger>();
    struct Handler {
        int downs = 0;
        void OnDown(engine::PointerEventData&) { ++downs; }
        void OnUp(engine::PointerEventData&) {}
    } h;
    Util::AddListener(&trigger, engine::EventTriggerType::PointerDown, &h, &Handler::OnDown);
    Util::AddListener(&trigger, engine::EventTriggerType::PointerUp, &h, &Handler::OnUp);
    ASSERT_EQ(trigger.triggers.size(), 2u);
    engine::PointerEventData data;
    trigger.OnPointerDown(data);
    EXPECT_EQ(h.downs, 1);
    // The same object and method as in AddListener are passed, as they identify the listener to
    // take out.
    Util::RemoveListener(&trigger, engine::EventTriggerType::PointerDown, &h, &Handler::OnDown);
    Util::RemoveListener(&trigger, engine::EventTriggerType::Drag, &h, &Handler::OnDown);  // no entry: nothing
    trigger.OnPointerDown(data);
    EXPECT_EQ(h.downs, 1);
    // Removing a listener leaves its entry in place, and removing one of an absent kind does not
    // create an entry.
    EXPECT_EQ(trigger.triggers.size(), 2u);
}

TEST_F(WidgetTest, SetSpriteTakesAtlasSpritesAndReportsMissingOnes) {
    engine::Image& image = UiObject("imgIcon")->AddComponent<engine::Image>();
    ToolMgr::SetSprite(&image, "soundOn", "UI", true);
    ASSERT_TRUE(image.sprite);
    EXPECT_EQ(image.sprite->name, "soundOn");
    // The last argument asks for the native size, which replaces the 200 by 100 the object was
    // created with.
    EXPECT_EQ(image.rectTransform()->sizeDelta, engine::Vector2(96, 96)) << "native size of the icon";
    EXPECT_TRUE(log.errors.empty());

    ToolMgr::SetSprite(&image, "noSuchSprite", "UI", false);
    // A failed lookup clears the image instead of leaving the earlier soundOn sprite showing.
    EXPECT_FALSE(image.sprite);
    EXPECT_EQ(log.errors,
              (std::vector<std::string>{"Failed Load_Asset from Atlas/UI/noSuchSprite", "setsprite is null"}));
    ToolMgr::SetSprite(nullptr, "soundOn", "UI", false);  // no image: nothing
}

}  // namespace
}  // namespace windows_test
