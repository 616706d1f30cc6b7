// Scroll view movement: dragging with rubber-banding, coasting, springing back, normalised
// positions.
#include "engine/ui/scroll_rect.h"

#include <cmath>

#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"

namespace engine {
namespace {

// Past an edge the content follows the finger less and less: at most one view size away.
float RubberDelta(float overStretching, float viewSize) {
    // Without this, a view of no size would divide by zero below.
    if (viewSize <= 0) return 0;
    // The result nears viewSize but never reaches it: pulling 100 past the edge of a 100-unit view
    // gives (1 - 1 / 1.55) * 100, about 35 units.
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

// A critically damped spring from current to target taking about smoothTime seconds; updates
// the speed. Never overshoots.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // True when the step went past the target from either side. Going from 0 towards 10 and
    // arriving at 11, both tests are true, so the result becomes 10 and the speed is dropped.
    if ((target - current > 0) == (out > target)) {
        out = target;
        speed = 0;
    }
    return out;
}

// Closer than this to the edge it springs to, the content is at the edge (canvas units).
constexpr float kSettle = 0.1f;

float Min(const Rect& r, int axis) {
    return axis == 0 ? r.x : r.y;
}
float Size(const Rect& r, int axis) {
    return axis == 0 ? r.width : r.height;
}

}  // namespace

RectTransform* ScrollRect::ViewRect() const {
    if (RectTransform* v = viewport.Get()) return v;
    return gameObject()->rectTransform();
}

void ScrollRect::Bounds(Rect& view, Rect& contentBounds) const {
    RectTransform* vp = ViewRect();
    RectTransform* c = content.Get();
    view = vp ? vp->rect() : Rect{};
    if (!c || !vp) {
        // With no content the bounds equal the view, so callers find nothing hidden and no offset
        // to correct.
        contentBounds = view;
        return;
    }
    // Lays the content out before measuring, so entries added or resized since the last layout
    // walk count already. This changes the content's layout even though the method is const.
    ui::RefreshLayout(*c);
    contentBounds = ui::TransformRect(ui::RelativeMatrix(*c, *vp), c->rect());
    // Content smaller than the view behaves as if it were view-sized, on its pivot's side.
    if (contentBounds.width < view.width) {
        contentBounds.x -= (view.width - contentBounds.width) * c->pivot.x;
        contentBounds.width = view.width;
    }
    if (contentBounds.height < view.height) {
        // A 100-high content with its pivot at the top (1) in a 400-high view has its lower edge
        // moved down by 300, so its top stays where it was.
        contentBounds.y -= (view.height - contentBounds.height) * c->pivot.y;
        contentBounds.height = view.height;
    }
}

Rect ScrollRect::ContentBounds() const {
    Rect view, bounds;
    Bounds(view, bounds);
    return bounds;
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset(0);
    if (movementType == MovementType::Unrestricted) return offset;
    Rect view, bounds;
    Bounds(view, bounds);
    if (horizontal) {
        const float lo = bounds.x + delta.x, hi = lo + bounds.width;
        // Bounds makes the content at least as wide as the view, so at most one side can show a
        // gap. For a view from 0 to 300 and content 500 wide, lo = 20 gives -20, and lo = -250
        // puts hi at 250 and gives 50.
        if (lo > view.x) {
            offset.x = view.x - lo;
        } else if (hi < view.x + view.width) {
            offset.x = view.x + view.width - hi;
        }
    }
    if (vertical) {
        // The top wins when the content is no taller than the view.
        const float lo = bounds.y + delta.y, hi = lo + bounds.height;
        if (hi < view.y + view.height) {
            offset.y = view.y + view.height - hi;
        } else if (lo > view.y) {
            offset.y = view.y - lo;
        }
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vector2 p) {
    RectTransform* c = content.Get();
    if (!c) return;
    // An axis that is switched off keeps its present position whatever the caller computed, so
    // drags and normalised setters need no check of their own.
    if (!horizontal) p.x = c->anchoredPosition.x;
    if (!vertical) p.y = c->anchoredPosition.y;
    // Listeners hear of real moves only, not of frames in which the content stays put.
    if (p == c->anchoredPosition) return;
    c->SetAnchoredPosition(p);
    onValueChanged.Invoke(normalizedPosition());
}

Vector2 ScrollRect::normalizedPosition() const {
    Rect view, bounds;
    Bounds(view, bounds);
    Vector2 out;
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden = Size(bounds, axis) - Size(view, axis);
        if (hidden <= 0.01f) {
            // Nothing to scroll: the start shows (the top, the left edge).
            out[axis] = axis == 1 ? 1.0f : 0.0f;
        } else {
            // With 1000 units of content in a 400-unit view, 600 are hidden; a lower edge 150
            // below the view's gives 0.25. The value is not clamped, so content pulled past an
            // edge reads below 0 or above 1.
            out[axis] = (Min(view, axis) - Min(bounds, axis)) / hidden;
        }
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    RectTransform* c = content.Get();
    if (!c) return;
    Rect view, bounds;
    Bounds(view, bounds);
    Vector2 position = c->anchoredPosition;
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden = Size(bounds, axis) - Size(view, axis);
        // The inverse of normalizedPosition: 0.25 with 600 hidden wants the lower edge 150 below
        // the view's, and the content shifts by the difference from where it is now. With nothing
        // hidden, p has no effect.
        const float wantMin = Min(view, axis) - p[axis] * std::max(0.0f, hidden);
        position[axis] += wantMin - Min(bounds, axis);
    }
    SetContentPosition(position);
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) {
    SetNormalizedPosition({x, normalizedPosition().y});
}
void ScrollRect::SetVerticalNormalizedPosition(float y) {
    SetNormalizedPosition({normalizedPosition().x, y});
}

void ScrollRect::ScrollToTop() {
    // Left-over speed would carry the content away from the top again in the next LateUpdate.
    StopMovement();
    SetVerticalNormalizedPosition(1);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    // Ends coasting before a drag starts. Elastic content past an edge still springs back, because
    // LateUpdate also acts on the offset alone.
    velocity_ = Vector2(0);
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    RectTransform* c = content.Get();
    if (!c || !isActiveAndEnabled()) return;
    // When the pointer can't be mapped into the view, dragging_ stays false and OnDrag ignores the
    // moves that follow.
    if (!ui::ScreenPointToLocal(*ViewRect(), data.position, pointerStart_)) return;
    contentStart_ = c->anchoredPosition;
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    RectTransform* c = content.Get();
    if (!dragging_ || !c) return;
    Vector2 local;
    if (!ui::ScreenPointToLocal(*ViewRect(), data.position, local)) return;
    // Measured from the start of the drag, not from the last move, so rubber-banding and clamping
    // do not add up and the content stays tied to the finger.
    Vector2 position = contentStart_ + (local - pointerStart_);
    const Vector2 offset = CalculateOffset(position - c->anchoredPosition);
    // First puts the content exactly at the edge; elastic movement then lets it back out by a
    // reduced amount. Pulled 100 past the edge of a 400-unit view, it shows about 48 units of gap.
    position += offset;
    if (movementType == MovementType::Elastic) {
        const Rect view = ViewRect()->rect();
        if (offset.x != 0) position.x -= RubberDelta(offset.x, view.width);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, view.height);
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = Vector2(0);
    // Otherwise the first drag frame after enabling could take a speed from a position stored
    // before the object was disabled.
    havePrevious_ = false;
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    const float dt = Time::unscaledDeltaTime();
    // The speed measurement below divides by dt.
    if (dt <= 0) return;
    const Vector2 offset = CalculateOffset(Vector2(0));
    if (!dragging_ && (offset != Vector2(0) || velocity_ != Vector2(0))) {
        Vector2 position = c->anchoredPosition;
        const bool axisOn[2] = {horizontal, vertical};
        for (int axis = 0; axis < 2; ++axis) {
            if (!axisOn[axis]) {
                velocity_[axis] = 0;
                continue;
            }
            // Springing back takes precedence over coasting, and starts from the present speed, so
            // a fling over the edge slows down and returns smoothly.
            if (movementType == MovementType::Elastic && offset[axis] != 0) {
                const float target = position[axis] + offset[axis];
                float speed = velocity_[axis];
                position[axis] = SmoothDamp(position[axis], target, speed, elasticity, dt);
                if (std::fabs(speed) < 1) speed = 0;
                if (std::fabs(target - position[axis]) < kSettle) {
                    position[axis] = target;
                    speed = 0;
                }
                velocity_[axis] = speed;
            } else if (inertia) {
                // Raising to the power dt makes the slowdown independent of the frame rate: at
                // 0.135, half a second leaves about 37% of the speed.
                velocity_[axis] *= std::pow(decelerationRate, dt);
                if (std::fabs(velocity_[axis]) < 1) velocity_[axis] = 0;
                position[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0;
            }
        }
        // The content has not moved yet, so the planned step is passed as the delta and cut back
        // to the edge.
        if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition);
        SetContentPosition(position);
    }
    if (dragging_ && inertia && havePrevious_) {
        const Vector2 now = (c->anchoredPosition - previousPosition_) / dt;
        // Blends over several frames so one jerky frame does not decide the fling: at dt = 0.02
        // the new speed counts for 20%. A finger held still brings the speed down towards zero
        // before release.
        velocity_ = glm::mix(velocity_, now, std::min(1.0f, dt * 10));
    }
    previousPosition_ = c->anchoredPosition;
    havePrevious_ = true;
}

}  // namespace engine
