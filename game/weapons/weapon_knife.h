// The blades: the knife, the stick and the axe cut along the line the player draws. On release
// the weapon turns to the stroke's direction, flies to the line's first point, sweeps along the
// line with its trigger box on (every ball it passes through is hit), flies back and turns back.
// The sweep leaves a slash behind the blade (BladeTrail). LineProxy is the drawn line's trail,
// which fades out by itself once the finger lifts.
#pragma once

#include <vector>

#include "engine/anim/tween.h"
#include "engine/physics/collider.h"
#include "engine/render/line_renderer.h"
#include "game/weapons/blade_trail.h"
#include "game/weapons/weapon_info.h"

class WeaponKnifeInfo : public WeaponInfo {
public:
    WeaponKnifeInfo(engine::GameObject* itemGO, const ::RefWeapon& refWeapon);

    static constexpr float kTurnTime = 0.1f;      ///< turning to the stroke, and flying to its start
    static constexpr float kSweepTime = 1.0f;     ///< the whole drawn line
    static constexpr float kReturnTime = 0.3f;    ///< back to the starting point
    static constexpr float kTurnBackTime = 0.2f;  ///< back to the upright pose

    ControlKind Control() const override { return ControlKind::Cut; }
    void SetData() override { WeaponInfo::SetData(); }
    void ClearData() override;
    void FollowRelatives(const std::vector<engine::Vector3>& posList, engine::Vector2 startPoint,
                         engine::Vector2 endPoint, const std::vector<float>& zList) override;
    void OnTriggerEnter(engine::Collider* collider) override;
    /// From a stroke's start until its sweep has run the whole line; a new stroke before then
    /// stops the blade where it is, short of the line's far part.
    bool Striking() const { return striking_; }

    engine::Tween rotateTW;                        ///< the running rotation
    engine::Tween moveTW;                          ///< the running stage of the stroke
    engine::Ref<engine::BoxCollider> boxCollider;  ///< on "weapon/weapon"; on only while sweeping
    engine::Ref<BladeTrail> trail;                 ///< the sweep's slash; null when its template is missing

private:
    void SetCollider(bool on);
    /// The slash follows the blade while it sweeps and fades after.
    void SetTrail(bool sweeping);

    bool striking_ = false;
};

/// The knife's behaviour with the stick's model and record.
class WeaponStickInfo : public WeaponKnifeInfo {
public:
    using WeaponKnifeInfo::WeaponKnifeInfo;
};

/// The knife's behaviour with the axe's model and record.
class WeaponAxeInfo : public WeaponStickInfo {
public:
    using WeaponStickInfo::WeaponStickInfo;
};

/// The fading trail of a drawn line (on the pooled "Line" object with its line renderer).
class LineProxy : public engine::Behaviour {
public:
    static constexpr float HIDE_TIME = 0.25f;  ///< seconds from the finger's lift to gone

    bool isHide = false;  ///< fading
    float curTime = 0;    ///< seconds since the fade began
    engine::Ref<engine::LineRenderer> lineRender;
    engine::Color lineColor = engine::Color::white();  ///< the material's colour when made

    void Awake() override;
    void OnEnable() override { SetAlpha(1); }
    void Update() override;

    /// The line's colour with this alpha (its own colour, the shared material untouched).
    void SetAlpha(float alpha);
    /// Starts the fade.
    void SetData() { isHide = true; }
    /// Empties the line and hands it back to the pool (when it is out).
    void ClearData();
    /// The alpha last set.
    float alpha() const { return alpha_; }

private:
    float alpha_ = 1;
};
