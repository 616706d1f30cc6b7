// Automatic layout inside a rectangle: horizontal, vertical and grid groups that place their
// active children (first child at the upper left), and a size fitter that sizes a rectangle to
// what its content wants (a list's content to its entries, a label to its text). The canvas's
// layout walk applies them top-down every frame; RefreshLayout applies them at once.
#pragma once

#include "engine/base/math.h"
#include "engine/render/font.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"
#include "engine/ui/ui_element.h"

namespace engine {

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;  ///< canvas units
};

/// Places the active children of its rectangle. Children are anchored at the upper left of
/// the group, keeping their own pivots.
class LayoutGroup : public UiElement {
public:
    Padding padding;
    /// Where the block of children sits inside the padded rectangle.
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    virtual void Arrange(RectTransform& self) = 0;
    /// The size the children need, padding included.
    virtual Vector2 PreferredSize(const RectTransform& self) const = 0;
    Role uiRole() const override { return Role::LayoutGroup; }
};

/// One row or one column of children with spacing between them.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;  ///< between neighbours, canvas units
    /// The group sets the children's width / height to what they prefer (a label its text).
    bool childControlWidth = false;
    bool childControlHeight = false;
    /// Across the row or column: children fill the padded size. Along it: the room left over is
    /// shared out between the children's slots.
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;

    void Arrange(RectTransform& self) override;
    Vector2 PreferredSize(const RectTransform& self) const override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

/// Children in cells of one size, row by row from the upper left.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;  ///< Flexible: as many columns as fit
    int constraintCount = 2;

    void Arrange(RectTransform& self) override;
    Vector2 PreferredSize(const RectTransform& self) const override;

private:
    int Columns(const RectTransform& self, int count) const;
};

enum class FitMode { Unconstrained = 0, PreferredSize = 2 };

/// Sizes its rectangle to its content's preferred size on the chosen axes.
class ContentSizeFitter : public UiElement {
public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    Role uiRole() const override { return Role::Fitter; }
};

namespace ui {

/// What a rectangle's content wants: its layout group's need, else its graphic's (a sprite's
/// native size, a text's measured size), else its current size.
Vector2 PreferredSize(const RectTransform& rect);
/// The fitter step of the layout walk (before the rectangle is placed); the walk passes the
/// fitter it found.
void ApplyFitter(RectTransform& rect);
void ApplyFitter(RectTransform& rect, const ContentSizeFitter& fitter);
/// The group step of the layout walk (before the children are visited).
void ArrangeChildren(RectTransform& rect);
/// Fit, place and arrange one rectangle now, without waiting for the next walk.
void RefreshLayout(RectTransform& rect);

}  // namespace ui
}  // namespace engine
