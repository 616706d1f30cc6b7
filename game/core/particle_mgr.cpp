/*
 * Spawns a pooled particle effect and returns it to the pool by a timed routine. CreateParticle
 * places the object before RecycleParticle starts the system, and the routine started there later
 * calls Recycle, which parks the object again.
 */
#include "game/core/particle_mgr.h"

#include "engine/routine/routine.h"
#include "game/core/co_delegator.h"
#include "game/core/object_pool.h"

engine::GameObject* ParticleMgr::CreateParticle(ParticleType type, const engine::Vector3& spawnPos) {
    if (type == ParticleType::None) return nullptr;
    engine::GameObject* go = ObjectPool::Instance().Get("Particles", engine::ToString(type), false);
    if (!go) return nullptr;
    auto* recycle = go->GetComponent<RecycleParticle>();
    // Added on an object's first use; a reused object still has its component.
    if (!recycle) recycle = &go->AddComponent<RecycleParticle>();
    go->transform()->SetPosition(spawnPos);
    recycle->Play();
    return go;
}

void RecycleParticle::Awake() {
    ps = GetComponent<engine::ParticleSystem>();
}

void RecycleParticle::StopEmitting() {
    // Particles already out live their lifetime; nothing new is emitted.
    if (ps) ps->Stop(true, engine::ParticleSystemStopBehavior::StopEmitting);
}

void RecycleParticle::Play() {
    if (!ps) return;
    ps->Play(true);
    // A particle emitted at the very end still lives its full time: duration 2 with lifetime 1.5
    // waits 3.5 seconds.
    const float wait = ps->main.duration + ps->main.startLifetime.constant();
    const engine::Ref<RecycleParticle> self(this);
    // Captures nothing on purpose: parameters are copied into the coroutine frame, while captures
    // would die with this local lambda before the wait ends. The Ref is tested after the wait
    // because the effect may be destroyed meanwhile.
    auto later = [](engine::Ref<RecycleParticle> effect, float seconds) -> engine::Routine {
        co_await engine::WaitForSeconds{seconds};
        if (effect) effect->Recycle();
    };
    CoDelegator::Coroutine(later(self, wait), "RecycleParticle");
}

void RecycleParticle::Recycle() {
    ObjectPool::Instance().Recycle(gameObject(), true);
}
