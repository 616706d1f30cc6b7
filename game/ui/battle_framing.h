// BattleFraming: keeps the arena's stage — the weapons at rest in front and the tallest doll
// behind them — in the free part of the screen: below the battle window's heads-up controls
// (stage header, progress bar, buttons) and above the bottom edge, or above the host's banner
// while one shows. It sits on the main camera and frames by zoom (field of view) and a vertical
// lens shift only, never by moving the camera, so the view keeps its angle on every screen and
// whatever else moves the camera (a shake) is left alone. A change of the free part (a banner
// coming or going) eases in over a fraction of a second; the first framing is at once.
#pragma once

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace engine {
class Camera;
}

class BattleFraming : public engine::Behaviour {
public:
    /// The stage: the crown of the tallest doll, a little in front of the doll's middle (the
    /// doll stands at z 3.35) ...
    static constexpr engine::Vector3 kDollTop{0, 2.43f, 3.1f};
    /// ... the widest reach of a doll's arms, at the height of its hands ...
    static constexpr engine::Vector3 kDollSide{1.02f, 1.0f, 3.05f};
    /// ... and the lowest part of a weapon in hand at rest (the weapons hang at about 1 m, 0.4 m
    /// in front of the camera's spot).
    static constexpr engine::Vector3 kWeaponsLow{0, 0.82f, 0.42f};
    /// Gaps kept free between the stage and the free part's edges, as fractions of the screen.
    static constexpr float kMarginTop = 0.012f;
    static constexpr float kMarginSide = 0.02f;
    /// Seconds in which a change of the free part mostly settles (an exponential ease).
    static constexpr float kSettleSeconds = 0.12f;

    struct Framing {
        float fieldOfView = 60;  ///< vertical, degrees
        float lensShift = 0;     ///< vertical, as a fraction of the screen height
    };

    /// The framing that shows the stage between screen fractions bottom and top (0 the bottom
    /// edge, 1 the top), for a camera placed by worldToCamera on a screen of this aspect (width /
    /// height). The stage keeps the size it has in the camera's own field of view (baseFieldOfView)
    /// where it fits, shrinks where it does not, and stands in the middle of the free part.
    static Framing Fit(const engine::Matrix4x4& worldToCamera, float baseFieldOfView, float aspect, float bottom,
                       float top);

    void Start() override;
    void LateUpdate() override;
    bool wantsUpdate() const override { return false; }
    bool wantsLateUpdate() const override { return true; }

    /// Whether a framing has been applied (the battle window has reported its layout).
    bool framed() const { return framed_; }

private:
    /// The free part of the screen now, as fractions of its height from the bottom: from the
    /// banner's top (or 0) up to the lowest edge of the battle window's heads-up controls. False
    /// until the battle window exists (it is made once start-up has finished).
    bool FreeArea(float& bottom, float& top);

    engine::Matrix4x4 restWorldToCamera_{1};  ///< the camera's placement when the game began
    Framing base_;                            ///< the camera's own field of view, no shift
    Framing current_;
    bool framed_ = false;
};
