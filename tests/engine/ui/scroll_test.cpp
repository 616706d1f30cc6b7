// Scroll views and the recycling list: edges hold (clamped), give and spring back (elastic) or
// do nothing (unrestricted); a flick coasts and comes to rest; scroll-to-top shows the top; the
// recycling list makes only the cells the view can show and keeps each cell's id right while
// scrolling both ways and after the count changes.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/ui/circular_scroll.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

// A 600 × 800 view over a 600 × 2000 content: 1200 units of scrolling.
struct ScrollTest : UiTest {
    ScrollRect* scroll = nullptr;
    RectTransform* view = nullptr;
    void SetUp() override {
        UiTest::SetUp();
        view = Box("SR", layers[0], {0.5f, 0.5f}, {0, 0}, {600, 800});
        AddImage(view, Color(0.2f, 0.2f, 0.2f, 1));
        view->gameObject()->AddComponent<RectMask2D>();
        scroll = &view->gameObject()->AddComponent<ScrollRect>();
        RectTransform* content = Box("content", view, {0.5f, 1}, {0, 0}, {600, 2000});
        content->SetPivot({0.5f, 1});
        scroll->content = content;
    }
    float y() const { return scroll->content->anchoredPosition.y; }
    /// Move the finger by dy canvas units (up is positive) over steps frames, then keep it still.
    void Drag(float dy, int steps = 10, int holdFrames = 0) {
        const Vector2 start = CenterOf(view);
        EventSystem::Current().OnPointerDown(start);
        for (int i = 1; i <= steps; ++i) {
            EventSystem::Current().OnPointerDrag(start + Vector2(0, dy * 1.5f * i / steps));
            Frame();
        }
        for (int i = 0; i < holdFrames; ++i) Frame();
        end_ = start + Vector2(0, dy * 1.5f);
    }
    void Release() { EventSystem::Current().OnPointerUp(end_); }
    /// Frames until the content stops (at most limit); returns how many ran.
    int Settle(int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            Frame();
            if (scroll->velocity() == Vector2(0) && !scroll->dragging()) {
                const float before = y();
                Frame();
                if (y() == before) return i;
            }
        }
        return limit;
    }

private:
    Vector2 end_{0};
};

struct EdgeCase {
    const char* name;
    MovementType movement;
    float finger;              ///< canvas units the finger moves (negative: down, pulling past the top)
    float duringLo, duringHi;  ///< where the content may be while the finger is down
    float rest;                ///< where it ends after release
};

class Edges : public ScrollTest, public testing::WithParamInterface<EdgeCase> {};

TEST_P(Edges, ContentRespectsTheEdgesItsMovementAllows) {
    const EdgeCase& c = GetParam();
    scroll->movementType = c.movement;
    scroll->inertia = false;
    Drag(c.finger, 10, 2);
    EXPECT_GE(y(), c.duringLo);
    EXPECT_LE(y(), c.duringHi);
    Release();
    Settle();
    EXPECT_NEAR(y(), c.rest, 1e-3f);
    EXPECT_EQ(scroll->velocity(), Vector2(0));
}

// The drag begins with the first move (it is past the threshold), and the content follows the
// finger from there: nine tenths of the way for ten moves.
const EdgeCase kEdges[] = {
    {"ClampedHoldsTheTop", MovementType::Clamped, -300, 0, 0, 0},
    {"ClampedHoldsTheBottom", MovementType::Clamped, 1500, 1200, 1200, 1200},
    {"ElasticGivesAtTheTopAndSpringsBack", MovementType::Elastic, -300, -269, -50, 0},
    {"ElasticGivesAtTheBottomAndSpringsBack", MovementType::Elastic, 1500, 1250, 1349, 1200},
    {"ElasticInsideFollowsTheFinger", MovementType::Elastic, 600, 539.9f, 540.1f, 540},
    {"UnrestrictedGoesAnywhere", MovementType::Unrestricted, -300, -270.1f, -269.9f, -270},
};
INSTANTIATE_TEST_SUITE_P(Ui, Edges, testing::ValuesIn(kEdges),
                         [](const testing::TestParamInfo<EdgeCase>& p) { return std::string(p.param.name); });

TEST_F(ScrollTest, FlickCoastsThenComesToRestInsideTheContent) {
    Drag(500, 5);  // fast: 100 units a frame
    const float atRelease = y();
    Release();
    EXPECT_GT(scroll->velocity().y, 1000) << "the finger's speed carries over";
    Frames(10);
    EXPECT_GT(y(), atRelease + 100) << "it keeps moving after the finger lifts";
    const int frames = Settle();
    EXPECT_LT(frames, 600) << "it comes to rest";
    EXPECT_GE(y(), 0);
    EXPECT_LE(y(), 1200);
}

TEST_F(ScrollTest, FlickPastTheEndSpringsBackToTheEnd) {
    scroll->decelerationRate = 0.9f;  // slippery: the flick runs past the end
    Drag(900, 3);
    Release();
    float furthest = 0;
    for (int i = 0; i < 120; ++i) {
        Frame();
        furthest = std::max(furthest, y());
    }
    EXPECT_GT(furthest, 1200) << "the coast overshoots the end";
    Settle();
    EXPECT_NEAR(y(), 1200, 1e-3f);
}

TEST_F(ScrollTest, CoastingIgnoresThePausedGameClock) {
    Time::SetTimeScale(0);
    Drag(500, 5);
    const float atRelease = y();
    Release();
    Frames(10);
    EXPECT_GT(y(), atRelease) << "window lists still scroll while the game is paused";
    Time::SetTimeScale(1);
}

TEST_F(ScrollTest, NormalisedPositionAndScrollToTop) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1) << "a fresh list shows its top";
    scroll->content->SetAnchoredPosition({0, 600});
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.5f);
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(y(), 1200);
    scroll->SetVelocity({0, 500});
    scroll->ScrollToTop();
    EXPECT_FLOAT_EQ(y(), 0);
    EXPECT_EQ(scroll->velocity(), Vector2(0));
    Frames(5);
    EXPECT_FLOAT_EQ(y(), 0);
}

TEST_F(ScrollTest, ContentShorterThanTheViewStaysAtTheTop) {
    scroll->content->SetSizeDelta({600, 300});
    scroll->inertia = false;
    Drag(200, 10, 2);
    Release();
    Settle();
    EXPECT_NEAR(y(), 0, 1e-3f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
}

TEST_F(ScrollTest, ContentOutsideTheViewIsNotDrawnOrHit) {
    RectTransform* below = Box("Below", scroll->content.Get(), {0.5f, 1}, {0, -1000}, {100, 100});
    AddImage(below);
    canvas->Rebuild();
    const UiNode* node = canvas->NodeOf(below);
    ASSERT_NE(node, nullptr);
    ASSERT_GE(node->clip, 0);
    const Rect clip = canvas->clips()[static_cast<std::size_t>(node->clip)];
    const Rect drawn = ui::TransformRect(node->toScreen, below->rect());
    EXPECT_EQ(ui::Intersect(clip, drawn).height, 0) << "clipped away";
    EXPECT_EQ(HitName(CenterOf(below)), "") << "nothing else lies there";
}

TEST_F(ScrollTest, EntriesAddedThisFrameScrollAtOnce) {
    // The shop's way: a vertical group with a fitter on the content, entries made, then scrolled
    // to the end and back to the top before anything is drawn.
    RectTransform* content = scroll->content.Get();
    content->gameObject()->AddComponent<VerticalLayoutGroup>().spacing = 20;
    content->gameObject()->AddComponent<ContentSizeFitter>().verticalFit = FitMode::PreferredSize;
    for (int i = 0; i < 10; ++i) Box("entry" + std::to_string(i), content, {0.5f, 0.5f}, {0, 0}, {560, 180});
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(y(), 10 * 180 + 9 * 20 - 800) << "the content's height counts the new entries";
    scroll->ScrollToTop();
    EXPECT_FLOAT_EQ(y(), 0);
    const Rect first = ui::ScreenRect(*static_cast<RectTransform*>(content->Find("entry0")));
    const Rect viewRect = ui::ScreenRect(*view);
    EXPECT_FLOAT_EQ(first.y + first.height, viewRect.y + viewRect.height) << "the first entry at the top";
}

// ---- the recycling list ----------------------------------------------------------------------

// 3 columns of 180 × 200 cells with 10 between them: rows 210 apart in an 800-tall view.
struct ListTest : ScrollTest {
    CircularScroll* list = nullptr;
    std::map<int, int> fills;  ///< id → times filled
    void SetUp() override {
        ScrollTest::SetUp();
        list = &view->gameObject()->AddComponent<CircularScroll>();
        list->columns = 3;
        list->cellSize = {180, 200};
        list->spacing = {10, 10};
        list->cellFactory = [](Transform* parent) {
            GameObject* cell = GameObject::Create("cell", parent, true);
            cell->AddComponent<Image>();
            RectTransform* label = Stretch("label", cell->transform());
            label->gameObject()->AddComponent<Text>();
            return cell;
        };
        list->Init([this](GameObject* cell, int id) {
            ++fills[id];
            cell->transform()->Find("label")->gameObject()->GetComponent<Text>()->SetText(std::to_string(id));
        });
    }
    /// Ids whose row band overlaps the view when the content is scrolled by s.
    std::vector<int> ExpectedIds(float s, int count) const {
        std::vector<int> ids;
        for (int id = 1; id <= count; ++id) {
            const float top = ((id - 1) / 3) * 210.0f;
            if (top < s + 800 && top + 200 > s) ids.push_back(id);
        }
        return ids;
    }
    /// Every visible cell shows its id and sits in its id's row and column.
    void ExpectCellsRight(float s, int count, const char* where) {
        std::vector<int> ids;
        for (const auto& [id, cell] : list->visibleCells()) {
            ids.push_back(id);
            EXPECT_TRUE(cell->activeSelf()) << where << " id " << id;
            EXPECT_EQ(cell->transform()->Find("label")->gameObject()->GetComponent<Text>()->text(), std::to_string(id))
                << where;
            const int row = (id - 1) / 3, col = (id - 1) % 3;
            EXPECT_FLOAT_EQ(cell->transform()->localPosition().y, -(row * 210.0f) - 100) << where << " id " << id;
            EXPECT_FLOAT_EQ(cell->transform()->localPosition().x, (col - 1) * 190.0f) << where << " id " << id;
        }
        EXPECT_EQ(ids, ExpectedIds(s, count)) << where;
        // Five rows at most can show in 800 units (1000 / 210, rounded up), whatever the count.
        EXPECT_LE(list->createdCount(), 15) << where;
    }
};

TEST_F(ListTest, MakesOnlyTheCellsInView) {
    list->ShowList(200);
    EXPECT_EQ(list->createdCount(), 12);
    EXPECT_EQ(list->MaxVisibleCells(), 15);
    EXPECT_FLOAT_EQ(scroll->content->rect().height, 67 * 210.0f - 10) << "the content is as tall as all rows";
    ExpectCellsRight(0, 200, "top");
    EXPECT_EQ(fills.size(), 12u);
}

TEST_F(ListTest, KeepsIdsRightScrollingDownAndBackUp) {
    list->ShowList(200);
    const float end = scroll->content->rect().height - 800;
    std::vector<float> stops;
    for (float s = 0; s <= end; s += 137) stops.push_back(s);
    stops.push_back(end);
    for (float s = end; s >= 0; s -= 251) stops.push_back(s);
    stops.push_back(0);
    for (float s : stops) {
        scroll->content->SetAnchoredPosition({0, s});
        list->UpdateCells();
        ExpectCellsRight(s, 200, ("at " + std::to_string(s)).c_str());
    }
    EXPECT_EQ(list->createdCount(), 15) << "no more cells than can show at once, however far it scrolled";
}

TEST_F(ListTest, DraggingScrollsAndRecycles) {
    list->ShowList(200);
    Drag(1000, 20, 2);
    Release();
    Settle();
    ASSERT_GT(y(), 900);
    ExpectCellsRight(y(), 200, "after a drag");
    EXPECT_EQ(list->CellOf(1), nullptr) << "the first row left the view";
}

TEST_F(ListTest, CountChangesDropAndAddCells) {
    list->ShowList(200);
    scroll->content->SetAnchoredPosition({0, 420});
    list->UpdateCells();
    list->ShowList(10);
    EXPECT_FLOAT_EQ(scroll->content->rect().height, 4 * 210.0f - 10);
    ExpectCellsRight(420, 10, "shrunk while scrolled");
    list->ScrollToTop();
    ExpectCellsRight(0, 10, "shrunk, at the top");
    int hidden = 0;
    for (Transform* child : scroll->content->children())
        if (!child->gameObject()->activeSelf()) ++hidden;
    EXPECT_EQ(hidden, list->createdCount() - 10) << "cells past the end are hidden";
    list->ShowList(61);
    ExpectCellsRight(0, 61, "grown");
    list->ShowList(0);
    EXPECT_TRUE(list->visibleCells().empty());
}

TEST_F(ListTest, RefreshFillsEveryVisibleCellAgain) {
    list->ShowList(30);
    const auto before = fills;
    list->Refresh();
    for (int id = 1; id <= 12; ++id) EXPECT_EQ(fills[id], before.at(id) + 1) << "id " << id;
    EXPECT_EQ(fills.count(13), 0u);
}

}  // namespace
}  // namespace ui_test
