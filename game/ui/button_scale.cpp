/*
 * Tweens a target between its resting scale and multiples of it as pointer events arrive, with
 * tween_ holding the running scale change so that a new one replaces it.
 */
#include "game/ui/button_scale.h"

#include "engine/scene/game_object.h"

// Called from Start and from both event paths, and effective once, on whichever comes first: the
// resting scale must be read before the first tween changes it.
void ButtonScale::EnsureStarted() {
    if (_mStarted) return;
    _mStarted = true;
    if (!tweenTarget) tweenTarget = transform();
    _mScale = tweenTarget->localScale();
}

void ButtonScale::TweenTo(const engine::Vector3& scale, float duration) {
    tween_.Kill();
    tween_ = engine::Tween::Scale(tweenTarget.Get(), scale, duration).SetEase(engine::Ease::InOutQuad);
}

void ButtonScale::OnPress(bool isPressed) {
    EnsureStarted();
    _isPressed = isPressed;
    if (!enabled() || !showPressed) return;
    if (isPressed) {
        TweenTo(_mScale * pressed, pressedDuration);
    } else {
        // Released over the button it stays selected: back to the hover size, else to rest.
        const bool selected = engine::EventSystem::Current().currentSelectedGameObject() == gameObject();
        TweenTo(selected ? _mScale * hover : _mScale, pressedDuration);
    }
}

void ButtonScale::OnHover(bool isOver) {
    EnsureStarted();
    // A press outranks hovering: while it lasts, enter and exit start no tween.
    if (!enabled() || !showHover || _isPressed) return;
    TweenTo(isOver ? _mScale * hover : _mScale, hoverDuration);
}

void ButtonScale::OnPointerEnter(engine::PointerEventData&) {
    OnHover(true);
}
void ButtonScale::OnPointerExit(engine::PointerEventData&) {
    OnHover(false);
}
void ButtonScale::OnPointerDown(engine::PointerEventData&) {
    OnPress(true);
}
void ButtonScale::OnPointerUp(engine::PointerEventData&) {
    OnPress(false);
}
