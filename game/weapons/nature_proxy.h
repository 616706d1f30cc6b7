// The continuous stream of the flamethrower and the water gun: a particle effect with a trigger
// volume (child "bullet") that reports every ball entering it. The volume comes on 0.2 s after
// the stream starts; after the finger lifts the emission stops and the object goes back to the
// pool 0.2 s later.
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
    bool wantsUpdate() const override { return false; }

    /// Volume off, shown, volume on after delayTime, emission on.
    void SetData();
    /// Emission off; back to the pool after delayTime.
    void Hide();
    /// Back to the pool at once, left under its parent.
    void ClearData();
    void OnTiggerEnter(engine::Collider* collider);

private:
    void SetTrigger(bool on);
    void SetEmission(bool on);
    engine::Routine CoShowTrigger();
    engine::RoutineHandle showRoutine_;
};
