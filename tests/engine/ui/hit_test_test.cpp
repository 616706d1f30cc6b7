// Which object the pointer hits: the window layers in their order, later siblings over earlier
// ones, targets that let the pointer through (raycast target off, disabled, inactive, a canvas
// group that does not block, a clipping mask), a rectangle that fills the canvas whatever its
// parents' placement, and several canvases by sorting order.
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/canvas.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

// The layers are filled out of order on purpose: sibling order decides, not creation order.
struct HitScene : UiTest {
    RectTransform *backdrop, *left, *right, *dialog, *tip, *banner;
    void SetUp() override {
        UiTest::SetUp();
        dialog = Box("Dialog", layers[1], {0.5f, 0.5f}, {0, 300}, {400, 200});
        AddImage(dialog);
        tip = Box("Tip", layers[2], {0.5f, 0.5f}, {0, 300}, {100, 100});
        AddImage(tip).raycastTarget = false;
        backdrop = Stretch("Backdrop", layers[0]);
        AddImage(backdrop);
        left = Box("Left", layers[0], {0.5f, 0.5f}, {-100, 0}, {300, 300});
        AddImage(left);
        right = Box("Right", layers[0], {0.5f, 0.5f}, {100, 0}, {300, 300});
        AddImage(right);
        // Top strip of the System layer: a notice that must not eat touches.
        banner = Box("Banner", layers[3], {0.5f, 1}, {0, -50}, {720, 100});
        AddImage(banner);
        banner->gameObject()->AddComponent<CanvasGroup>().blocksRaycasts = false;
    }
    /// Canvas units from the canvas centre to screen pixels.
    Vector2 At(Vector2 fromCentre) const { return Px(canvas->size() / 2.0f + fromCentre); }
};

struct HitCase {
    const char* name;
    std::function<void(HitScene&)> change;
    Vector2 point;  ///< canvas units from the centre
    const char* expected;
};

class HitOrder : public HitScene, public testing::WithParamInterface<HitCase> {};

TEST_P(HitOrder, TopMostTargetWins) {
    const HitCase& c = GetParam();
    if (c.change) c.change(*this);
    EXPECT_EQ(HitName(At(c.point)), c.expected);
}

const HitCase kHitCases[] = {
    {"LaterSiblingOverEarlier", nullptr, {0, 0}, "Right"},
    {"EarlierSiblingWhereAlone", nullptr, {-200, 0}, "Left"},
    {"ReorderedSiblingComesOnTop", [](HitScene& s) { s.left->SetAsLastSibling(); }, {0, 0}, "Left"},
    {"ModalLayerOverNormal", nullptr, {0, 300}, "Dialog"},
    {"BackdropUnderEverything", nullptr, {0, -500}, "Backdrop"},
    {"RaycastTargetOffPassesThrough",
     [](HitScene& s) { s.dialog->gameObject()->SetActive(false); },
     {0, 300},
     "Backdrop"},
    {"TipHitsOnceItIsATarget",
     [](HitScene& s) { s.tip->gameObject()->GetComponent<Image>()->raycastTarget = true; },
     {0, 300},
     "Tip"},
    {"NonBlockingGroupLetsThrough", nullptr, {0, 590}, "Backdrop"},
    {"BlockingGroupCatches",
     [](HitScene& s) { s.banner->gameObject()->GetComponent<CanvasGroup>()->blocksRaycasts = true; },
     {0, 590},
     "Banner"},
    {"GroupOnAParentBlocksTheSubtree",
     [](HitScene& s) { s.layers[0]->gameObject()->AddComponent<CanvasGroup>().blocksRaycasts = false; },
     {0, 0},
     ""},
    {"IgnoringParentGroupsBlocksAgain",
     [](HitScene& s) {
         s.layers[0]->gameObject()->AddComponent<CanvasGroup>().blocksRaycasts = false;
         s.right->gameObject()->AddComponent<CanvasGroup>().ignoreParentGroups = true;
     },
     {0, 0},
     "Right"},
    {"DisabledImagePassesThrough",
     [](HitScene& s) { s.right->gameObject()->GetComponent<Image>()->SetEnabled(false); },
     {0, 0},
     "Left"},
    {"InactiveLayerPassesThrough",
     [](HitScene& s) { s.layers[1]->gameObject()->SetActive(false); },
     {0, 300},
     "Backdrop"},
    {"ScaledToZeroIsNotHit", [](HitScene& s) { s.dialog->SetLocalScale(Vector3(0)); }, {0, 300}, "Backdrop"},
    {"RotatedRectangleHitInItsOwnSpace",
     [](HitScene& s) {
         // Turned 90°, the 400 × 200 dialog covers 200 wide and 400 tall.
         s.dialog->SetLocalEulerAngles({0, 0, 90});
     },
     {0, 480},
     "Dialog"},
};
INSTANTIATE_TEST_SUITE_P(Ui, HitOrder, testing::ValuesIn(kHitCases),
                         [](const testing::TestParamInfo<HitCase>& param) { return std::string(param.param.name); });

TEST_F(HitScene, RaycastAllListsEveryTargetTopMostFirst) {
    std::vector<std::string> names;
    for (const RaycastResult& r : EventSystem::Current().RaycastAll(At({0, 0}))) names.push_back(r.gameObject->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Right", "Left", "Backdrop"}));
}

TEST_F(HitScene, MaskClipsItsSubtreeForHits) {
    RectTransform* viewport = Box("Viewport", layers[1], {0.5f, 0.5f}, {0, -300}, {200, 200});
    viewport->gameObject()->AddComponent<RectMask2D>();
    RectTransform* tall = Box("Tall", viewport, {0.5f, 0.5f}, {0, 0}, {100, 600});
    AddImage(tall);
    EXPECT_EQ(HitName(At({0, -300})), "Tall");
    EXPECT_EQ(HitName(At({0, -180})), "Backdrop") << "the part outside the viewport is clipped away";
}

TEST_F(HitScene, ACanvasFillCoversTheScreenUnderAPopupScaledToNothing) {
    // A pop-up opening: scaled to nothing and off centre; its dimming fills the canvas all the same.
    RectTransform* popup = Box("Popup", layers[1], {0.5f, 0.5f}, {120, 80}, {300, 300});
    popup->SetLocalScale(Vector3(0));
    RectTransform* dim = Stretch("Dim", popup);
    AddImage(dim);
    dim->gameObject()->AddComponent<FillCanvas>();
    const Rect screen = ui::ScreenRect(*dim);
    EXPECT_NEAR(screen.x, 0, 0.01f);
    EXPECT_NEAR(screen.y, 0, 0.01f);
    EXPECT_NEAR(screen.width, static_cast<float>(Screen::width()), 0.01f);
    EXPECT_NEAR(screen.height, static_cast<float>(Screen::height()), 0.01f);
    EXPECT_EQ(HitName(At({-340, -600})), "Dim") << "a corner of the screen";
    EXPECT_EQ(HitName(At({0, 300})), "Dim") << "over the dialog below it";
    // It keeps the pop-up's group: a closing pop-up lets the pointer through its dimming too.
    popup->gameObject()->AddComponent<CanvasGroup>().blocksRaycasts = false;
    EXPECT_EQ(HitName(At({-340, -600})), "Backdrop");
}

TEST_F(HitScene, HigherSortingOrderCanvasIsTriedFirst) {
    GameObject* overlay = GameObject::Create("Overlay", nullptr, true);
    Canvas& c = overlay->AddComponent<Canvas>();
    AddImage(Box("Popup", overlay->transform(), {0.5f, 0.5f}, {0, 0}, {100, 100}));
    EXPECT_EQ(HitName(At({0, 0})), "Popup") << "equal order: the canvas enabled later is on top";
    c.sortingOrder = -1;
    EXPECT_EQ(HitName(At({0, 0})), "Right");
}

}  // namespace
}  // namespace ui_test
