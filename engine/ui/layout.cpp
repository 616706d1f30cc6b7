// Layout groups and the size fitter.
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"

namespace engine {
namespace {

// Works out where layout groups put their children and how large a rectangle its content wants to
// be. The groups gather the active rectangle children in sibling order, compute sizes and offsets
// measured right and down from the group's upper-left corner, and hand them to PlaceChild, which
// turns them into anchors and a pivot position. Measuring is recursive: ui::PreferredSize asks a
// group, which may ask ui::PreferredSize about each child in turn. RefreshLayout joins the steps
// in a fixed order: the rectangle gets its own size first, because arranging reads that size.
std::vector<RectTransform*> LaidOutChildren(const RectTransform& self) {
    std::vector<RectTransform*> out;
    for (Transform* child : self.children())
        if (child->isRect() && child->gameObject()->activeSelf()) out.push_back(static_cast<RectTransform*>(child));
    return out;
}

// Column (0, 0.5, 1) and row (1 = top, 0.5, 0 = bottom) fractions of an alignment.
Vector2 AlignmentFractions(TextAnchor a) {
    const int i = static_cast<int>(a);
    // The value is read as a cell in a three-wide table: 5 is column 2, row 1, which gives (1,
    // 0.5), the right edge at half height.
    return {static_cast<float>(i % 3) * 0.5f, 1.0f - static_cast<float>(i / 3) * 0.5f};
}

// Put a child's rectangle with its upper-left corner at (x, y) below-right of the group's
// upper-left corner, with the given size.
void PlaceChild(RectTransform& child, float x, float y, Vector2 size) {
    // With both anchors on one point, sizeDelta is the child's actual size and does not change
    // with the parent's.
    child.anchorMin = child.anchorMax = Vector2(0, 1);
    child.sizeDelta = size;
    // anchoredPosition locates the pivot, and y grows upwards, hence the minus sign. A 100 by 40
    // child with a centred pivot, placed at (10, 20), gets (60, -40).
    child.anchoredPosition = {x + size.x * child.pivot.x, -(y + size.y * (1 - child.pivot.y))};
}

Vector2 CurrentSize(const RectTransform& r) {
    const Rect rect = r.rect();
    return {rect.width, rect.height};
}

}  // namespace

// Works in two passes: the first settles each child's size and adds up the length, the second
// places them. Vectors are indexed by main (along the row or column) and cross, so the same code
// serves both directions.
void HorizontalOrVerticalLayoutGroup::Arrange(RectTransform& self) {
    const std::vector<RectTransform*> children = LaidOutChildren(self);
    if (children.empty()) return;
    const int main = vertical_ ? 1 : 0;
    const int cross = 1 - main;
    const bool control[2] = {childControlWidth, childControlHeight};
    const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
    const Vector2 inner = CurrentSize(self) - Vector2(padding.left + padding.right, padding.top + padding.bottom);

    std::vector<Vector2> sizes;
    float total = 0;
    for (RectTransform* c : children) {
        Vector2 s = CurrentSize(*c);
        const Vector2 preferred = ui::PreferredSize(*c);
        for (int axis = 0; axis < 2; ++axis)
            if (control[axis]) s[axis] = preferred[axis];
        // Filling the cross axis comes after the preferred size and overrides it.
        if (expand[cross]) s[cross] = inner[cross];
        sizes.push_back(s);
        total += s[main];
    }
    total += spacing * static_cast<float>(children.size() - 1);
    // Never negative: children too long for the group start at its leading edge and run past the
    // far one.
    const float spare = std::max(0.0f, inner[main] - total);
    // Expanding along the axis gives each slot a share of the spare room; otherwise the whole
    // block moves by the alignment.
    const float slotExtra = expand[main] ? spare / static_cast<float>(children.size()) : 0;
    const Vector2 align = AlignmentFractions(childAlignment);
    // AlignmentFractions gives 1 for the top, while offsets here grow downwards from the top, so
    // the vertical fraction is turned round.
    const float alignMain = vertical_ ? 1 - align.y : align.x;  // 0 = start (left / top)
    const float alignCross = vertical_ ? align.x : 1 - align.y;
    float pos = expand[main] ? 0 : spare * alignMain;
    for (std::size_t i = 0; i < children.size(); ++i) {
        Vector2 s = sizes[i];
        float along = pos;
        // A child whose size is controlled grows into its slot; otherwise it keeps its size and is
        // aligned inside the slot. Two 100-wide children with spacing 20 in 300 units leave 80
        // spare, 40 per slot: controlled they become 140 wide, uncontrolled and centred they each
        // shift by 20.
        if (expand[main] && control[main]) {
            s[main] += slotExtra;
        } else {
            along += slotExtra * alignMain;
        }
        const float across = (inner[cross] - s[cross]) * alignCross;
        Vector2 at;
        at[main] = along;
        at[cross] = across;
        PlaceChild(*children[i], padding.left + at.x, padding.top + at.y, s);
        // Steps on by the size from the first pass, not by s, which may already hold slotExtra and
        // would count it twice. In the example above the second slot starts at 100 + 40 + 20 =
        // 160.
        pos += sizes[i][main] + slotExtra + spacing;
    }
}

Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize(const RectTransform& self) const {
    const int main = vertical_ ? 1 : 0;
    const int cross = 1 - main;
    Vector2 need(0);
    int count = 0;
    for (RectTransform* c : LaidOutChildren(self)) {
        const Vector2 s = (childControlWidth || childControlHeight) ? ui::PreferredSize(*c) : CurrentSize(*c);
        // Lengths add up along the axis and the largest child decides across it: a row of 100 by
        // 30 and 60 by 50 with spacing 10 needs 170 by 50 before padding.
        need[main] += s[main];
        need[cross] = std::max(need[cross], s[cross]);
        ++count;
    }
    if (count > 1) need[main] += spacing * static_cast<float>(count - 1);
    return need + Vector2(padding.left + padding.right, padding.top + padding.bottom);
}

int GridLayoutGroup::Columns(const RectTransform& self, int count) const {
    const int n = std::max(1, constraintCount);
    switch (constraint) {
        case Constraint::FixedColumnCount:
            return n;
        case Constraint::FixedRowCount:
            // Rounds up so that no child falls outside the fixed rows: 7 children in 2 rows need 4
            // columns.
            return std::max(1, (count + n - 1) / n);
        case Constraint::Flexible:
        default: {
            const float inner = CurrentSize(self).x - padding.left - padding.right;
            // n cells have only n - 1 gaps, so one spacing is added to the width before dividing:
            // 320 units with cells of 100 and spacing 10 give 330 / 110 = 3. The small addend
            // keeps an exact fit from rounding down to one column fewer, and a group narrower than
            // a cell still gets one column.
            return std::max(1, static_cast<int>(std::floor((inner + spacing.x) / (cellSize.x + spacing.x) + 1e-4f)));
        }
    }
}

void GridLayoutGroup::Arrange(RectTransform& self) {
    const std::vector<RectTransform*> children = LaidOutChildren(self);
    if (children.empty()) return;
    const int count = static_cast<int>(children.size());
    // Columns beyond the number of children are dropped, so that the block being aligned is only
    // as wide as its filled cells.
    const int columns = std::min(Columns(self, count), count);
    const int rows = (count + columns - 1) / columns;
    const Vector2 block(columns * cellSize.x + (columns - 1) * spacing.x, rows * cellSize.y + (rows - 1) * spacing.y);
    const Vector2 inner = CurrentSize(self) - Vector2(padding.left + padding.right, padding.top + padding.bottom);
    const Vector2 align = AlignmentFractions(childAlignment);
    const float x0 = padding.left + (inner.x - block.x) * align.x;
    const float y0 = padding.top + (inner.y - block.y) * (1 - align.y);
    for (int i = 0; i < count; ++i) {
        const int col = i % columns, row = i / columns;
        PlaceChild(*children[static_cast<std::size_t>(i)], x0 + col * (cellSize.x + spacing.x),
                   y0 + row * (cellSize.y + spacing.y), cellSize);
    }
}

Vector2 GridLayoutGroup::PreferredSize(const RectTransform& self) const {
    const int count = static_cast<int>(LaidOutChildren(self).size());
    const Vector2 pad(padding.left + padding.right, padding.top + padding.bottom);
    // Must come before the division below, since columns would be 0 with no children.
    if (count == 0) return pad;
    const int columns = std::min(Columns(self, count), count);
    const int rows = (count + columns - 1) / columns;
    return pad + Vector2(columns * cellSize.x + (columns - 1) * spacing.x, rows * cellSize.y + (rows - 1) * spacing.y);
}

namespace ui {

Vector2 PreferredSize(const RectTransform& rect) {
    const GameObject& go = *rect.gameObject();
    if (const auto* group = FirstElement<LayoutGroup>(go, UiElement::Role::LayoutGroup))
        return group->PreferredSize(rect);
    if (const auto* graphic = FirstElement<Graphic>(go, UiElement::Role::Graphic)) {
        const Vector2 p = graphic->preferredSize();
        // A graphic that reports zero on both axes has no wish of its own, and the current size is
        // used instead.
        if (p.x > 0 || p.y > 0) return p;
    }
    return CurrentSize(rect);
}

void ApplyFitter(RectTransform& rect) {
    if (const auto* fitter = FirstElement<ContentSizeFitter>(*rect.gameObject(), UiElement::Role::Fitter))
        ApplyFitter(rect, *fitter);
}

void ApplyFitter(RectTransform& rect, const ContentSizeFitter& fitter) {
    const bool fitX = fitter.horizontalFit == FitMode::PreferredSize;
    const bool fitY = fitter.verticalFit == FitMode::PreferredSize;
    if (!fitX && !fitY) return;
    const Vector2 want = PreferredSize(rect);
    Vector2 size = CurrentSize(rect);
    if (fitX) size.x = want.x;
    if (fitY) size.y = want.y;
    if (size != CurrentSize(rect)) rect.SetSize(size);
}

void ArrangeChildren(RectTransform& rect) {
    if (auto* group = FirstElement<LayoutGroup>(*rect.gameObject(), UiElement::Role::LayoutGroup)) group->Arrange(rect);
}

// Fitting comes before arranging because the group divides up the rectangle's current size. The
// children are synced last, after the group has written their anchors and sizes. Only direct
// children are synced; groups further down are not arranged here.
void RefreshLayout(RectTransform& rect) {
    ApplyFitter(rect);
    rect.SyncLayout();
    ArrangeChildren(rect);
    for (Transform* child : rect.children())
        if (child->isRect()) static_cast<RectTransform*>(child)->SyncLayout();
}

}  // namespace ui
}  // namespace engine
