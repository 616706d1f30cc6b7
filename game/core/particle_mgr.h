// Effects by name: ParticleMgr takes an effect from the pool, places and starts it; the effect's
// RecycleParticle hands it back once its duration and its particles' lifetime have passed.
#pragma once

#include "engine/base/math.h"
#include "engine/render/particle_system.h"
#include "game/core/singleton.h"
#include "game/core/sound_types.h"

class ParticleMgr : public Singleton<ParticleMgr> {
public:
    void Init() {}
    /// The effect object at spawnPos, started; null for None or a missing template.
    engine::GameObject* CreateParticle(ParticleType type, const engine::Vector3& spawnPos);
};

class RecycleParticle : public engine::Behaviour {
public:
    void Awake() override;
    void OnEnable() override { StopEmitting(); }
    void OnDisable() override { StopEmitting(); }
    bool wantsUpdate() const override { return false; }

    /// Start the system and hand the object back after duration + start lifetime.
    void Play();
    void Recycle();

    engine::Ref<engine::ParticleSystem> ps;

private:
    void StopEmitting();
};
