// GestureHint: the battle window's first-use hint. While a battle runs with a weapon whose
// gesture (cut, hold, drag and release, steer) the player has never landed a hit with, the main
// menu's finger plays that gesture over the doll, again and again, with a one-line caption. The
// first ball knocked off ends it, and the store remembers the gesture ("GESTURE_HINT" followed
// by the ControlKind's value) so it never shows again. The hint is drawn only: it takes no touch.
#pragma once

#include <optional>
#include <string>

#include "engine/base/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/ui/graphic.h"
#include "game/weapons/weapon_types.h"

class DollInfo;

class GestureHint : public engine::Behaviour {
public:
    /// Store key prefix: "GESTURE_HINT2" is true once a hit was landed with a drag-and-release weapon.
    static constexpr const char* GESTURE_HINT = "GESTURE_HINT";
    /// Seconds one playing of each gesture takes before it starts again.
    static constexpr float kLoopTime = 1.9f;

    static std::string HintKey(ControlKind kind);
    /// Whether a hit has been landed with a weapon of this gesture (the hint is done for it).
    static bool Learned(ControlKind kind);
    /// The caption under a gesture's hint (Chinese; shown through the captions' language).
    static const char* Caption(ControlKind kind);

    void Awake() override;
    void Update() override;

    /// The gesture shown now, none while hidden.
    std::optional<ControlKind> Showing() const { return showing_; }
    /// Seconds into the current playing of the gesture.
    float LoopTime() const { return time_; }

    engine::Ref<engine::GameObject> show;  ///< "show": everything drawn, on only while a hint runs
    engine::Ref<engine::RectTransform> hand;
    engine::Ref<engine::RectTransform> ring;     ///< where the finger presses
    engine::Ref<engine::RectTransform> streak;   ///< the path drawn since the press
    engine::Ref<engine::RectTransform> caption;  ///< the caption's plate, sized to its text
    engine::Ref<engine::Text> txt;

private:
    /// The gesture the current battle asks to be shown, if any.
    static std::optional<ControlKind> Wanted();
    void Begin(ControlKind kind);
    void Hide();
    /// Places the finger, the ring and the streak for this moment of the gesture.
    void Pose();
    /// Sizes the caption's plate to its text in the language in use.
    void FitCaption();
    /// The doll's middle on the canvas, in this rectangle's units from its lower left.
    std::optional<engine::Vector2> DollCentre() const;

    std::optional<ControlKind> showing_;
    std::optional<ControlKind> learnedChecked_;  ///< a gesture found learned in this battle
    const DollInfo* doll_ = nullptr;             ///< the doll the hint watches for a hit
    float time_ = 0;
    float fillAtStart_ = 0;             ///< the doll's fill when the hint began; more is a hit
    engine::Vector2 centre_{360, 640};  ///< where the gesture is played, refreshed each loop
    unsigned captionGeneration_ = 0;    ///< the captions' generation the plate was sized in
};
