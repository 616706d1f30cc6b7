// What graphics put on the screen: group opacity multiplies down the tree, a filled image shows
// the share of its rectangle its fill amount says (clamped to 0..1), masks clip what is drawn,
// and texts measure their UTF-8 content. The pixel tests draw through a headless GL context.
#include "engine/ui/graphic.h"

#include <gtest/gtest.h>

#include <functional>

#include "../render/render_fixture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

// Builds small UI trees and compares what the graphics report, or the pixels they leave, with
// numbers worked out by hand. The value tests use the layers of UiTest and call Rebuild before
// they read nodes or layout. The pixel tests set up their own canvas in PixelTest, draw one frame
// and let Coverage reduce a screen rectangle to its lit share and the centre of the lit part. In
// the parameterized suites a table row holds both scene and expected result, and its name becomes
// part of the test name, so it must be unique and made of letters, digits or underscores.
struct AlphaCase {
    const char* name;
    float layerGroup, windowGroup;  ///< group alphas (negative: no group)
    // Read only when windowGroup is not negative, since the flag sits on that group.
    bool windowIgnoresParents;
    float imageAlpha;
    float drawnAlpha;
};

class Opacity : public UiTest, public testing::WithParamInterface<AlphaCase> {};

TEST_P(Opacity, MultipliesDownTheTree) {
    const AlphaCase& c = GetParam();
    RectTransform* window = Stretch("Window", layers[0]);
    RectTransform* icon = Box("Icon", window, {0.5f, 0.5f}, {0, 0}, {100, 100});
    Image& image = AddImage(icon, Color(1, 1, 1, c.imageAlpha));
    // A negative value leaves the component out, so the first row covers a tree without these
    // groups rather than groups at alpha 1.
    if (c.layerGroup >= 0) layers[0]->gameObject()->AddComponent<CanvasGroup>().SetAlpha(c.layerGroup);
    if (c.windowGroup >= 0) {
        auto& g = window->gameObject()->AddComponent<CanvasGroup>();
        g.SetAlpha(c.windowGroup);
        g.ignoreParentGroups = c.windowIgnoresParents;
    }
    // The node looked up next comes from the rebuild, so this must follow the last change to the
    // groups.
    canvas->Rebuild();
    const UiNode* node = canvas->NodeOf(&image);
    ASSERT_NE(node, nullptr);
    // The node carries the product of the groups and DrawColor multiplies in the image's own
    // alpha: 0.5 × 0.5 × 0.8 = 0.2 for the nested row. When the window ignores its parents, the
    // layer's 0.5 drops out and 0.25 × 1 remains.
    EXPECT_FLOAT_EQ(image.DrawColor(node->alpha).a, c.drawnAlpha);
}

const AlphaCase kAlphas[] = {
    {"NoGroups", -1, -1, false, 0.8f, 0.8f},
    {"OneGroup", 0.5f, -1, false, 1, 0.5f},
    {"NestedGroupsMultiply", 0.5f, 0.5f, false, 0.8f, 0.2f},
    {"IgnoringParentsStartsAgain", 0.5f, 0.25f, true, 1, 0.25f},
    {"TransparentGroupHidesAll", 0, 1, false, 1, 0},
};
INSTANTIATE_TEST_SUITE_P(Ui, Opacity, testing::ValuesIn(kAlphas),
                         [](const testing::TestParamInfo<AlphaCase>& p) { return std::string(p.param.name); });

TEST_F(UiTest, FillAmountIsClampedAndReachesTheDrawStyle) {
    Image& bar = AddImage(Box("Bar", layers[0], {0.5f, 0.5f}, {0, 0}, {400, 40}));
    bar.type = ImageType::Filled;
    bar.SetFillAmount(1.7f);
    EXPECT_FLOAT_EQ(bar.fillAmount(), 1);
    bar.SetFillAmount(-0.2f);
    EXPECT_FLOAT_EQ(bar.fillAmount(), 0);
    bar.SetFillAmount(0.42f);
    // Reading through style() checks what drawing is given, not just the value the setter stored.
    EXPECT_FLOAT_EQ(bar.style().fillAmount, 0.42f);
    EXPECT_EQ(bar.style().type, ImageType::Filled);
}

TEST_F(UiTest, TextMeasuresItsLinesAndWraps) {
    RectTransform* r = Box("Label", layers[0], {0.5f, 0.5f}, {0, 0}, {300, 100});
    Text& text = r->gameObject()->AddComponent<Text>();
    text.fontSize = 30;
    text.SetText("关卡 12");
    const Vector2 one = text.preferredSize();
    // Two full-width characters at size 30 take about 60 units, so the space and digits must add
    // to that. Staying below 300 means one line, which makes its height the reference for the
    // checks below.
    EXPECT_GT(one.x, 60);
    EXPECT_LT(one.x, 300);
    text.SetText("关卡 12\n奖励关卡");
    const Vector2 two = text.preferredSize();
    EXPECT_NEAR(two.y, 2 * one.y, 1) << "a line break makes a second line";
    text.SetText("阶段阶段阶段阶段阶段阶段阶段阶段阶段阶段阶段阶段");  // wider than 300 at size 30
    // Height is measured with wrapping at the rectangle's 300 units, width as if nothing wrapped,
    // so the two describe different layouts of the same text.
    EXPECT_GE(text.preferredSize().y, 2 * one.y - 1) << "wraps inside the rectangle";
    EXPECT_GT(text.preferredSize().x, 300) << "the width it would need on one line";
    text.horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_NEAR(text.preferredSize().y, one.y, 1) << "one line when it may overflow";
    // A fitter sizes the label to its text.
    r->gameObject()->AddComponent<ContentSizeFitter>().horizontalFit = FitMode::PreferredSize;
    // The fitter works during layout, so the rectangle is read only after the rebuild, when its
    // width has gone from 300 to the text's one-line width.
    canvas->Rebuild();
    EXPECT_FLOAT_EQ(r->rect().width, text.preferredSize().x);
}

// ---- pixels ----------------------------------------------------------------------------------

struct PixelTest : render_test::GlTest {
    Canvas* canvas = nullptr;
    RectTransform* root = nullptr;
    void SetUp() override {
        GlTest::SetUp();
        // This fixture does not run UiTest::SetUp, so it clears event state left by an earlier
        // test itself.
        EventSystem::Current().Reset();
        // 540 × 960: 0.75 px per unit.
        GameObject* go = GameObject::Create("UIRoot", nullptr, true);
        canvas = &go->AddComponent<Canvas>();
        root = go->rectTransform();
    }
    /// Share of a screen rectangle's pixels whose green channel is lit, and their mean x, y as
    /// fractions of the rectangle.
    static Vector3 Coverage(const std::vector<std::uint8_t>& px, const Rect& r) {
        // The rectangle is in pixels with y growing upward, and must hold at least one pixel
        // because the share divides by their number. Sampling at pixel centres (+ 0.5) gives a
        // fully lit rectangle a mean of 0.5. With nothing lit the centre is reported as 0, 0.
        int lit = 0, all = 0;
        double cx = 0, cy = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                ++all;
                // Meant for opaque green or white: white at half opacity over black lands right at
                // this cutoff.
                if (render_test::PixelAt(px, Screen::width(), x, y).g < 128) continue;
                ++lit;
                cx += (x + 0.5 - r.x) / r.width;
                cy += (y + 0.5 - r.y) / r.height;
            }
        return {static_cast<float>(lit) / all, lit ? cx / lit : 0, lit ? cy / lit : 0};
    }
};

struct FillCase {
    const char* name;
    FillMethod method;
    // The number's meaning depends on the method: 0 is the left for Horizontal but the bottom for
    // Vertical.
    int origin;
    float amount;
    float share, centreX, centreY;  ///< expected coverage and centre of the lit part
};

class FillPixels : public PixelTest, public testing::WithParamInterface<FillCase> {};

TEST_P(FillPixels, FilledImageShowsItsShare) {
    const FillCase& c = GetParam();
    // At 0.75 pixels per unit this is 300 × 150 pixels, so one column more or less shifts the
    // share by 1/300, within the tolerance of 0.01.
    RectTransform* r = UiTest::Box("Bar", root, {0.5f, 0.5f}, {0, 0}, {400, 200});
    Image& bar = UiTest::AddImage(r, Color::green());
    bar.type = ImageType::Filled;
    bar.fillMethod = c.method;
    bar.fillOrigin = c.origin;
    bar.SetFillAmount(c.amount);
    const auto pixels = Draw();
    const Vector3 got = Coverage(pixels, ui::ScreenRect(*r));
    EXPECT_NEAR(got.x, c.share, 0.01f);
    if (c.share > 0) {
        EXPECT_NEAR(got.y, c.centreX, 0.02f);
        EXPECT_NEAR(got.z, c.centreY, 0.02f);
    }
}

// A straight fill's centre follows from its share: 0.3 / 2 = 0.15 from the left, 1 - 0.25 / 2 =
// 0.875 from the right. Half a turn clockwise from the top lights the right half, whose centre is
// at x = 0.75.
const FillCase kFills[] = {
    {"HorizontalFromLeft", FillMethod::Horizontal, 0, 0.3f, 0.3f, 0.15f, 0.5f},
    {"HorizontalFromRight", FillMethod::Horizontal, 1, 0.25f, 0.25f, 0.875f, 0.5f},
    {"VerticalFromBottom", FillMethod::Vertical, 0, 0.6f, 0.6f, 0.5f, 0.3f},
    {"Empty", FillMethod::Horizontal, 0, 0, 0, 0, 0},
    {"Full", FillMethod::Vertical, 1, 1, 1, 0.5f, 0.5f},
    {"RadialHalfClockwiseFromTop", FillMethod::Radial360, 2, 0.5f, 0.5f, 0.75f, 0.5f},
};
INSTANTIATE_TEST_SUITE_P(Ui, FillPixels, testing::ValuesIn(kFills),
                         [](const testing::TestParamInfo<FillCase>& p) { return std::string(p.param.name); });

TEST_F(PixelTest, GroupOpacityAndMasksReachThePixels) {
    RectTransform* faded = UiTest::Box("Faded", root, {0.5f, 0.5f}, {-150, 300}, {200, 200});
    UiTest::AddImage(faded, Color::white());
    faded->gameObject()->AddComponent<CanvasGroup>().SetAlpha(0.5f);
    RectTransform* mask = UiTest::Box("Mask", root, {0.5f, 0.5f}, {150, -200}, {200, 200});
    mask->gameObject()->AddComponent<RectMask2D>();
    // As wide as the mask but 200 units longer at either end, so failed clipping would leave green
    // above it.
    RectTransform* inside = UiTest::Box("Inside", mask, {0.5f, 0.5f}, {0, 0}, {200, 600});
    UiTest::AddImage(inside, Color::green());
    const auto pixels = Draw();
    const Vector2 c = ui::ScreenCenter(*faded);
    const auto p = render_test::PixelAt(pixels, Screen::width(), static_cast<int>(c.x), static_cast<int>(c.y));
    EXPECT_NEAR(p.r, 128, 3) << "white at half opacity over black";
    const Rect clip = ui::ScreenRect(*mask);
    EXPECT_NEAR(Coverage(pixels, clip).x, 1, 0.01f);
    // Starts 2 pixels past the mask's edge to stay clear of rounding; its 60 pixels lie within the
    // 150 the child would cover there unclipped.
    const Rect above{clip.x, clip.y + clip.height + 2, clip.width, 60};
    EXPECT_EQ(Coverage(pixels, above).x, 0) << "the tall child is cut at the mask";
}

}  // namespace
}  // namespace ui_test
