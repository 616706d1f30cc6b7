// ScrollRect: a content rectangle moved inside a viewport by dragging, which keeps moving after
// release (inertia) and springs back when pulled past an edge (elastic) or stops at the edges
// (clamped). The viewport usually carries a RectMask2D so the content is clipped to it.
// Positions are the content's anchoredPosition; normalised positions run 0 (bottom / left) to
// 1 (top / right). Movement runs on real time, so a paused game still scrolls.
#pragma once

#include "engine/base/math.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_event.h"

namespace engine {

enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    Ref<RectTransform> content;
    /// Null: this object's own rectangle.
    Ref<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    /// Elastic: seconds the content takes, roughly, to spring back.
    float elasticity = 0.1f;
    bool inertia = true;
    /// Share of the speed kept after one second of coasting (0..1).
    float decelerationRate = 0.135f;

    /// The normalised position, whenever the content moves.
    UiEvent<Vector2> onValueChanged;

    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = Vector2(0); }
    bool dragging() const { return dragging_; }

    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float x);
    void SetVerticalNormalizedPosition(float y);
    /// Show the top of the content and stop any movement.
    void ScrollToTop();

    /// The viewport rectangle actually used.
    RectTransform* ViewRect() const;
    /// Where the content's rectangle lies, in the viewport's space (after layout).
    Rect ContentBounds() const;

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnDisable() override;

    void LateUpdate() override;
    bool wantsUpdate() const override { return false; }
    bool wantsLateUpdate() const override { return true; }

private:
    /// How far the content must move (in viewport space) to be back inside after moving by delta.
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentPosition(Vector2 p);
    /// The viewport's and the content's rectangles in the viewport's space, the content grown
    /// to the viewport's size where it is smaller (kept at its pivot's side).
    void Bounds(Rect& view, Rect& contentBounds) const;

    Vector2 velocity_{0};
    bool dragging_ = false;
    Vector2 pointerStart_{0};
    Vector2 contentStart_{0};
    Vector2 previousPosition_{0};
    bool havePrevious_ = false;
};

}  // namespace engine
