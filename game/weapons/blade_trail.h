// BladeTrail: the slash a blade leaves while it sweeps its stroke. Each frame of the sweep adds
// the blade's place to a camera-facing strip, drawn a little in front of the skin it cuts, thin
// and clear at its tail and full at the blade; every point lasts kLifeTime, so the trail keeps
// up with the blade and is gone that long after the sweep ends. One per blade weapon, on the
// pooled "Env/BladeTrail" object, kept for the weapon's whole life.
#pragma once

#include <vector>

#include "engine/base/math.h"
#include "engine/render/line_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

class BladeTrail : public engine::Behaviour {
public:
    static constexpr float kLifeTime = 0.3f;       ///< seconds a point of the trail lasts
    static constexpr float kTowardCamera = 0.06f;  ///< metres the trail sits in front of the cut
    static constexpr float kMinStep = 0.002f;      ///< metres the blade moves before a new point

    /// Trails the blade from now on (what was trailed before stays until it fades).
    void Follow(engine::Transform* blade);
    /// No new points; the trail fades out by itself.
    void Stop() { blade_ = nullptr; }
    /// Gone at once.
    void Clear();

    bool Following() const { return static_cast<bool>(blade_); }
    /// The points drawn now, tail first.
    const std::vector<engine::Vector3>& Points() const { return drawn_; }

    void Awake() override;
    bool wantsUpdate() const override { return false; }
    bool wantsLateUpdate() const override { return Following() || !points_.empty(); }
    /// After the tweens, so the blade's place of this frame is the one drawn.
    void LateUpdate() override;

private:
    struct Point {
        engine::Vector3 at;
        float age;
    };
    void Draw();

    engine::Ref<engine::Transform> blade_;
    engine::Ref<engine::LineRenderer> line_;
    std::vector<Point> points_;
    std::vector<engine::Vector3> drawn_;
};
