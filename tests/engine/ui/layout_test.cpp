// Layout: where anchored rectangles land on the phone, tall-phone and tablet screens, how the
// scaler's modes size the canvas, how anchoredPosition and the local position stay one value,
// and what the layout groups and the size fitter do.
#include "engine/ui/layout.h"

#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace ui_test {
namespace {

void ExpectRect(const Rect& got, const Rect& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 0.01f) << what;
    EXPECT_NEAR(got.y, want.y, 0.01f) << what;
    EXPECT_NEAR(got.width, want.width, 0.01f) << what;
    EXPECT_NEAR(got.height, want.height, 0.01f) << what;
}

struct ScreenCase {
    const char* name;
    int width, height;
    Vector2 canvas;    ///< canvas units
    Rect topRight;     ///< 100 × 80 at 20 units from the top-right corner, pixels
    Rect bottomBar;    ///< stretched along the bottom, 20 units in from each side, 200 tall, 30 up
    Rect centreChild;  ///< 40 × 40 at the centre of the top-right box
    Rect window;       ///< full-screen window with a 10-unit margin
};

class AnchoredLayout : public UiTest, public testing::WithParamInterface<ScreenCase> {};

TEST_P(AnchoredLayout, RectanglesLandWhereTheirAnchorsSay) {
    const ScreenCase& c = GetParam();
    Screen::SetSize(c.width, c.height);
    RectTransform* topRight = Box("TopRight", layers[0], {1, 1}, {-20, -20}, {100, 80});
    topRight->SetPivot({1, 1});
    RectTransform* child = Box("Child", topRight, {0.5f, 0.5f}, {0, 0}, {40, 40});
    RectTransform* bar = GameObject::Create("Bar", layers[0], true)->rectTransform();
    bar->SetAnchors({0, 0}, {1, 0});
    bar->SetPivot({0.5f, 0});
    bar->SetSizeDelta({-40, 200});
    bar->SetAnchoredPosition({0, 30});
    RectTransform* window = Stretch("Window", layers[1]);
    window->SetSizeDelta({-20, -20});

    canvas->Rebuild();
    EXPECT_NEAR(canvas->size().x, c.canvas.x, 0.01f);
    EXPECT_NEAR(canvas->size().y, c.canvas.y, 0.01f);
    EXPECT_NEAR(layers[3]->rect().height, c.canvas.y, 0.01f) << "layer roots span the canvas";
    ExpectRect(ui::ScreenRect(*topRight), c.topRight, "top-right box");
    ExpectRect(ui::ScreenRect(*bar), c.bottomBar, "bottom bar");
    ExpectRect(ui::ScreenRect(*child), c.centreChild, "child at the box's centre");
    ExpectRect(ui::ScreenRect(*window), c.window, "window");
    // What the walk recorded for drawing agrees with the helpers.
    const UiNode* node = canvas->NodeOf(topRight);
    ASSERT_NE(node, nullptr);
    ExpectRect(ui::TransformRect(node->toScreen, topRight->rect()), c.topRight, "drawn box");
}

// 720 wide everywhere: 1.5 px per unit on both phones, 2.133… on the tablet.
const ScreenCase kScreens[] = {
    {"Phone1080x1920",
     1080,
     1920,
     {720, 1280},
     {900, 1770, 150, 120},
     {30, 45, 1020, 300},
     {945, 1800, 60, 60},
     {15, 15, 1050, 1890}},
    {"PhoneX1080x2340",
     1080,
     2340,
     {720, 1560},
     {900, 2190, 150, 120},
     {30, 45, 1020, 300},
     {945, 2220, 60, 60},
     {15, 15, 1050, 2310}},
    {"Tablet1536x2048",
     1536,
     2048,
     {720, 960},
     {1280, 1834.6667f, 213.3333f, 170.6667f},
     {42.6667f, 64, 1450.6667f, 426.6667f},
     {1344, 1877.3333f, 85.3333f, 85.3333f},
     {21.3333f, 21.3333f, 1493.3333f, 2005.3333f}},
};
INSTANTIATE_TEST_SUITE_P(Ui, AnchoredLayout, testing::ValuesIn(kScreens),
                         [](const testing::TestParamInfo<ScreenCase>& p) { return std::string(p.param.name); });

struct ScalerCase {
    const char* name;
    int width, height;
    ScreenMatchMode mode;
    float match;
    float scale;  ///< pixels per canvas unit
};

class Scaler : public UiTest, public testing::WithParamInterface<ScalerCase> {};

TEST_P(Scaler, ModesSizeTheCanvas) {
    const ScalerCase& c = GetParam();
    Screen::SetSize(c.width, c.height);
    CanvasScaler& scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler.screenMatchMode = c.mode;
    scaler.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-3f);
    EXPECT_NEAR(canvas->size().x * c.scale, static_cast<float>(c.width), 0.05f);
}

const ScalerCase kScalers[] = {
    {"TabletMatchHeight", 1536, 2048, ScreenMatchMode::MatchWidthOrHeight, 1, 1.6f},
    {"PhoneXHalfway", 1080, 2340, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1.65596f},  // √(1.5 × 1.828125)
    {"TabletExpand", 1536, 2048, ScreenMatchMode::Expand, 0, 1.6f},
    {"PhoneXExpand", 1080, 2340, ScreenMatchMode::Expand, 0, 1.5f},
    {"TabletShrink", 1536, 2048, ScreenMatchMode::Shrink, 0, 2.13333f},
};
INSTANTIATE_TEST_SUITE_P(Ui, Scaler, testing::ValuesIn(kScalers),
                         [](const testing::TestParamInfo<ScalerCase>& p) { return std::string(p.param.name); });

TEST_F(UiTest, LocalPositionAndAnchoredPositionAreOneValue) {
    RectTransform* box = Box("Box", layers[0], {0, 0}, {100, 100}, {50, 50});
    canvas->Rebuild();
    // The layer's pivot is its centre: (0, 0) in the canvas's lower-left corner is (−360, −640).
    EXPECT_EQ(box->localPosition(), Vector3(-260, -540, 0));
    // A tween that moves the local position moves the rectangle.
    box->SetLocalPosition({-200, -500, 0});
    canvas->Rebuild();
    EXPECT_EQ(box->anchoredPosition, Vector2(160, 140));
    // A parent that grows keeps the rectangle at its anchor.
    layers[0]->SetSizeDelta({100, 100});
    canvas->Rebuild();
    EXPECT_EQ(box->anchoredPosition, Vector2(160, 140));
    EXPECT_EQ(box->localPosition(), Vector3(-250, -550, 0));
    // Re-parenting that keeps the world placement keeps the rectangle on screen.
    const Rect before = ui::ScreenRect(*box);
    RectTransform* other = Box("Other", layers[1], {1, 1}, {-100, -100}, {200, 200});
    box->SetParent(other, true);
    canvas->Rebuild();
    ExpectRect(ui::ScreenRect(*box), before, "moved under another parent");
}

TEST_F(UiTest, VerticalGroupStacksActiveChildrenAndTheFitterSizesTheContent) {
    RectTransform* content = Box("Content", layers[0], {0.5f, 1}, {0, 0}, {400, 10});
    content->SetPivot({0.5f, 1});
    auto& group = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    group.padding = {10, 10, 20, 5};
    group.spacing = 10;
    group.childAlignment = TextAnchor::UpperCenter;
    auto& fitter = content->gameObject()->AddComponent<ContentSizeFitter>();
    fitter.verticalFit = FitMode::PreferredSize;
    RectTransform* hidden = Box("Template", content, {0.5f, 0.5f}, {0, 0}, {100, 999});
    hidden->gameObject()->SetActive(false);
    RectTransform* rows[3];
    const float heights[3] = {100, 50, 150};
    for (int i = 0; i < 3; ++i)
        rows[i] = Box("Row" + std::to_string(i), content, {0.5f, 0.5f}, {0, 0}, {200, heights[i]});
    canvas->Rebuild();
    EXPECT_FLOAT_EQ(content->rect().height, 20 + 100 + 10 + 50 + 10 + 150 + 5);
    // Rows below one another, the first at the top, centred across.
    const Rect top = ui::ScreenRect(*content);
    float expectedTop = top.y + top.height - 20 * 1.5f;
    for (int i = 0; i < 3; ++i) {
        const Rect r = ui::ScreenRect(*rows[i]);
        EXPECT_NEAR(r.y + r.height, expectedTop, 0.01f) << "row " << i;
        EXPECT_NEAR(r.x + r.width / 2, top.x + top.width / 2, 0.01f) << "row " << i;
        expectedTop -= (heights[i] + 10) * 1.5f;
    }
}

TEST_F(UiTest, HorizontalGroupCentresItsBlockAndCanStretchAcross) {
    RectTransform* strip = Box("Strip", layers[0], {0.5f, 0.5f}, {0, 0}, {500, 100});
    auto& group = strip->gameObject()->AddComponent<HorizontalLayoutGroup>();
    group.spacing = 20;
    group.childAlignment = TextAnchor::MiddleCenter;
    group.childForceExpandHeight = true;
    RectTransform* a = Box("A", strip, {0.5f, 0.5f}, {0, 0}, {60, 30});
    RectTransform* b = Box("B", strip, {0.5f, 0.5f}, {0, 0}, {100, 30});
    canvas->Rebuild();
    // Block of 60 + 20 + 100 = 180 centred in 500: starts 160 in.
    EXPECT_FLOAT_EQ(a->localPosition().x, -250 + 160 + 30);
    EXPECT_FLOAT_EQ(b->localPosition().x, -250 + 160 + 60 + 20 + 50);
    EXPECT_FLOAT_EQ(a->rect().height, 100) << "stretched across the row";
}

TEST_F(UiTest, GridFillsRowsWithAsManyColumnsAsFit) {
    RectTransform* grid = Box("Grid", layers[0], {0.5f, 0.5f}, {0, 0}, {350, 400});
    auto& group = grid->gameObject()->AddComponent<GridLayoutGroup>();
    group.cellSize = {100, 80};
    group.spacing = {10, 10};
    RectTransform* cells[5];
    for (int i = 0; i < 5; ++i) cells[i] = Box("C" + std::to_string(i), grid, {0.5f, 0.5f}, {0, 0}, {1, 1});
    canvas->Rebuild();
    // 3 columns fit in 350 (3 × 100 + 2 × 10 = 320); the fourth cell starts the second row.
    EXPECT_FLOAT_EQ(cells[1]->localPosition().x - cells[0]->localPosition().x, 110);
    EXPECT_FLOAT_EQ(cells[3]->localPosition().x, cells[0]->localPosition().x);
    EXPECT_FLOAT_EQ(cells[0]->localPosition().y - cells[3]->localPosition().y, 90);
    EXPECT_EQ(cells[4]->sizeDelta, Vector2(100, 80));
}

}  // namespace
}  // namespace ui_test
