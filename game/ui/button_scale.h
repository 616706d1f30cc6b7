// ButtonScale: a button that grows a little while the pointer hovers over it and shrinks while
// it is pressed, by short in-out tweens on game time relative to the target's resting scale.
#pragma once

#include "engine/anim/tween.h"
#include "engine/base/math.h"
#include "engine/scene/component.h"
#include "engine/ui/event_system.h"

class ButtonScale : public engine::Behaviour,
                    public engine::IPointerEnterHandler,
                    public engine::IPointerExitHandler,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler {
public:
    void Start() override { EnsureStarted(); }
    bool wantsUpdate() const override { return false; }

    void OnPointerEnter(engine::PointerEventData& data) override;
    void OnPointerExit(engine::PointerEventData& data) override;
    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;

    void OnPress(bool isPressed);
    void OnHover(bool isOver);

    engine::Ref<engine::Transform> tweenTarget;  ///< what scales; this object's transform when unset
    bool showHover = false;
    engine::Vector3 hover{1.03f, 1.03f, 1.03f};  ///< scale over the resting scale while hovered
    float hoverDuration = 0.2f;                  ///< seconds
    bool showPressed = false;
    engine::Vector3 pressed{0.97f, 0.97f, 0.97f};  ///< scale over the resting scale while pressed
    float pressedDuration = 0.2f;                  ///< seconds
    engine::Vector3 _mScale{1};                    ///< the target's resting scale
    bool _mStarted = false;
    bool _isPressed = false;

private:
    void EnsureStarted();
    void TweenTo(const engine::Vector3& scale, float duration);
    engine::Tween tween_;
};
