// The continuous stream of the flamethrower and the water gun: a particle effect with a trigger
// volume (child "bullet", shaped like the drawn flame or jet) that reports every ball entering
// it, and every 0.2 s again each ball that stays inside. The volume comes on 0.2 s after the
// stream starts; after the finger lifts the emission stops and the object goes back to the pool
// 0.2 s later.
#pragma once

#include <vector>

#include "engine/render/particle_system.h"
#include "engine/routine/routine.h"
#include "game/weapons/weapon_info.h"

class NatureProxy : public engine::Behaviour {
public:
    engine::Ref<TriggerProxy> triggerProxy;
    engine::Ref<engine::Transform> triggerTR;  ///< child "bullet", the trigger volume
    float delayTime = 0.2f;                    ///< seconds before the volume comes on, and before the return
    std::vector<engine::Ref<engine::ParticleSystem>> psList;

    void Awake() override;
    /// Reports the balls still inside the volume at the stream's cadence.
    void Update() override;

    /// Volume off, shown, volume on after delayTime, emission on.
    void SetData();
    /// Emission off; back to the pool after delayTime.
    void Hide();
    /// Back to the pool at once, left under its parent.
    void ClearData();
    void OnTiggerEnter(engine::Collider* collider);
    void OnTriggerLeave(engine::Collider* collider);

    /// Balls inside the volume now, in the order they entered.
    std::vector<engine::Ref<engine::Collider>> inside;

private:
    void Report(engine::Collider* collider);
    void SetTrigger(bool on);
    void SetEmission(bool on);
    engine::Routine CoShowTrigger();
    engine::RoutineHandle showRoutine_;
    float stayTime_ = 0;  ///< seconds since the balls inside were last reported
};
