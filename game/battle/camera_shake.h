// CameraShake: the main camera's short jolt at an explosion (the rocket, the grenade launcher's
// shell, the hand grenade). It lives on the camera's object, made at the first blast, and moves
// only the camera's shakeOffset: the camera's transform (its rest pose, wherever the framing puts
// it) is never touched, so the view settles back exactly onto it.
#pragma once

#include "engine/base/math.h"
#include "engine/scene/component.h"

class CameraShake : public engine::Behaviour {
public:
    static constexpr float kShakeTime = 0.3f;      ///< seconds from the blast to rest
    static constexpr float kPerBlastMetre = 0.1f;  ///< metres of shake per metre of blast radius
    static constexpr float kMaxShake = 0.06f;      ///< metres, the largest shake whatever the blast

    /// Shakes the main camera for a blast of this radius (metres); nothing without a camera. A
    /// blast during a shake starts it again at the larger of the two strengths.
    static void Blast(float radius);

    /// Shake for this strength (metres at the start), from now.
    void Begin(float amplitude);

    void Update() override;
    bool wantsUpdate() const override { return time_ < kShakeTime; }

    /// The strength left now (metres); 0 at rest.
    float Amplitude() const;

private:
    float amplitude_ = 0;
    float time_ = kShakeTime;
};
