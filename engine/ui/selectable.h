// Selectable: a control that reacts to the pointer (normal, highlighted, pressed, selected and
// disabled looks, by colour tint or by scale) and can be the selected object; Button adds the
// click event. A control is interactable when its own flag is on and no canvas group above it
// forbids interaction; a disabled component reacts to nothing.
#pragma once

#include "engine/base/math.h"
#include "engine/scene/component.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Graphic;

enum class Transition {
    None = 0,
    ColorTint = 1,  ///< the target graphic is tinted by the state's colour
    Scale = 2,      ///< the target shrinks to pressedScale while pressed
};

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;  ///< seconds of real time from one look to the next
};

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Selected, Disabled };

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    float pressedScale = 0.95f;  ///< Scale transition: size while pressed, relative to rest
    /// What the transition changes; null: the graphic on this object (found on first use).
    Ref<Graphic> targetGraphic;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    /// Own flag on, and no canvas group above forbids interaction.
    bool IsInteractable() const;
    State currentState() const;
    bool isPointerDown() const { return pointerDown_; }
    bool isPointerInside() const { return pointerInside_; }
    bool hasSelection() const { return hasSelection_; }

    /// Make this the selected object.
    void Select();

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnSelect() override;
    void OnDeselect() override;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

protected:
    Graphic* Target();
    /// Start the change to the current state's look (at once when instant).
    void ApplyState(bool instant);

private:
    void StepTransition(float dt);

    bool interactable_ = true;
    bool pointerDown_ = false;
    bool pointerInside_ = false;
    bool hasSelection_ = false;
    bool fading_ = false;
    Color tintFrom_ = Color::white();
    Color tintTo_ = Color::white();
    float scaleFrom_ = 1, scaleTo_ = 1, scaleNow_ = 1;
    Vector3 restScale_{1};
    bool restScaleKnown_ = false;
    float fadeTime_ = 0;
    State lastState_ = State::Normal;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    UiEvent<> onClick;

    void OnPointerClick(PointerEventData& data) override;
    /// Click as a tap would, if the button is active and interactable (scripts, keyboards).
    void Press();
};

}  // namespace engine
