// Selectable looks and state, and the button's click.
#include "engine/ui/selectable.h"

#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {

// Turns pointer, selection and interactable flags into one visual state and fades the target
// graphic's tint, or its scale, towards that state's look. Event handlers set a flag and call
// ApplyState, which records the start and end of a fade; Update then advances it through
// StepTransition on unscaled time. Enabling and disabling apply the look at once. The button adds
// a click that is passed on only while it is active and interactable.
bool Selectable::IsInteractable() const {
    return interactable_ && ui::GroupsAllowInteraction(*gameObject());
}

Selectable::State Selectable::currentState() const {
    // The order sets the priority: a disabled control ignores its other flags, and a pressed one
    // looks pressed even though pressing also selects it.
    if (!IsInteractable()) return State::Disabled;
    if (pointerDown_) return State::Pressed;
    if (hasSelection_) return State::Selected;
    if (pointerInside_) return State::Highlighted;
    return State::Normal;
}

Graphic* Selectable::Target() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    return targetGraphic.Get();
}

void Selectable::Select() {
    if (isActiveAndEnabled()) EventSystem::Current().SetSelectedGameObject(gameObject());
}

void Selectable::ApplyState(bool instant) {
    lastState_ = currentState();
    if (transition == Transition::None) return;
    Graphic* target = Target();
    if (transition == Transition::ColorTint) {
        if (!target) return;
        Color c;
        switch (lastState_) {
            case State::Highlighted:
                c = colors.highlightedColor;
                break;
            case State::Pressed:
                c = colors.pressedColor;
                break;
            case State::Selected:
                c = colors.selectedColor;
                break;
            case State::Disabled:
                c = colors.disabledColor;
                break;
            case State::Normal:
            default:
                c = colors.normalColor;
                break;
        }
        c = Color(c.r * colors.colorMultiplier, c.g * colors.colorMultiplier, c.b * colors.colorMultiplier,
                  c.a * colors.colorMultiplier);
        // Starts from the tint now showing, so a fade interrupted halfway turns without a jump.
        tintFrom_ = target->tint();
        tintTo_ = c;
    } else {
        Transform* t = target ? target->transform() : transform();
        // The resting scale is taken once, before this class first changes it; reading it again
        // mid-fade would make the shrinking add up.
        if (!restScaleKnown_) {
            restScale_ = t->localScale();
            restScaleKnown_ = true;
        }
        scaleFrom_ = scaleNow_;
        scaleTo_ = lastState_ == State::Pressed ? pressedScale : 1.0f;
    }
    fadeTime_ = 0;
    fading_ = true;
    if (instant || colors.fadeDuration <= 0) {
        // Puts the clock at the end, so the zero-length step below reaches k = 1 and finishes the
        // fade immediately.
        fadeTime_ = colors.fadeDuration;
        StepTransition(0);
    }
}

void Selectable::Update() {
    // Catches changes that come with no event, such as a surrounding group ceasing to allow
    // interaction.
    if (currentState() != lastState_) ApplyState(false);
    StepTransition(Time::unscaledDeltaTime());
}

void Selectable::StepTransition(float dt) {
    if (!fading_) return;
    fadeTime_ += dt;
    const float k = colors.fadeDuration > 0 ? math::Clamp01(fadeTime_ / colors.fadeDuration) : 1.0f;
    Graphic* target = Target();
    if (transition == Transition::ColorTint && target) {
        target->SetTint(k >= 1 ? tintTo_ : Color::Lerp(tintFrom_, tintTo_, k));
    } else if (transition == Transition::Scale) {
        // The end value is set exactly at k = 1. With a pressedScale of 0.9, halfway through gives
        // 0.95 times the resting scale.
        scaleNow_ = k >= 1 ? scaleTo_ : math::Lerp(scaleFrom_, scaleTo_, k);
        Transform* t = target ? target->transform() : transform();
        t->SetLocalScale(restScale_ * scaleNow_);
    }
    if (k >= 1) fading_ = false;
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    Select();
    pointerDown_ = true;
    ApplyState(false);
}

void Selectable::OnPointerUp(PointerEventData&) {
    // Cleared without asking IsInteractable, so a control disabled while held does not stay
    // pressed.
    pointerDown_ = false;
    ApplyState(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    ApplyState(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    ApplyState(false);
}

void Selectable::OnSelect() {
    hasSelection_ = true;
    ApplyState(false);
}

void Selectable::OnDeselect() {
    hasSelection_ = false;
    ApplyState(false);
}

void Selectable::OnEnable() {
    ApplyState(true);
}

void Selectable::OnDisable() {
    // No exit, release or deselect event need arrive after disabling, so the flags are reset here;
    // otherwise the control could come back looking pressed.
    pointerDown_ = pointerInside_ = hasSelection_ = false;
    if (EventSystem::Current().currentSelectedGameObject() == gameObject())
        EventSystem::Current().SetSelectedGameObject(nullptr);
    ApplyState(true);
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace engine
