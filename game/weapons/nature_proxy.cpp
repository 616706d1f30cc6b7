/*
 * Runs a continuous stream weapon: particles plus a trigger volume that reports hits as long as
 * colliders stay in it. SetData starts the particles at once and the volume after delayTime; Hide
 * stops emission and recycles the object after the same delay. Trigger events keep the inside
 * list, which Update uses to repeat the hits, again at intervals of delayTime. Both kinds of hit
 * go out through Report.
 */
#include "game/weapons/nature_proxy.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "game/core/co_delegator.h"
#include "game/core/game_layers.h"
#include "game/core/object_pool.h"
#include "game/core/send.h"

void NatureProxy::Awake() {
    triggerTR = transform()->Find("bullet");
    if (engine::Transform* volume = triggerTR.Get()) {
        TriggerProxy* proxy = volume->gameObject()->GetComponent<TriggerProxy>();
        if (!proxy) proxy = &volume->gameObject()->AddComponent<TriggerProxy>();
        triggerProxy = proxy;
        proxy->AddTriggerEnter([this](engine::Collider* collider) { OnTiggerEnter(collider); });
        proxy->AddTriggerExit([this](engine::Collider* collider) { OnTriggerLeave(collider); });
    } else {
        engine::Log::Error("stream {} has no child bullet; it hits nothing", gameObject()->name());
    }
    for (engine::ParticleSystem* ps : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true))
        psList.emplace_back(ps);
}

void NatureProxy::SetTrigger(bool on) {
    // Colliders and time left from an earlier use are dropped on every switch, so a recycled
    // stream can't report what it touched before.
    inside.clear();
    stayTime_ = 0;
    if (engine::Transform* volume = triggerTR.Get()) volume->gameObject()->SetActive(on);
}

void NatureProxy::SetEmission(bool on) {
    for (const auto& ps : psList)
        if (engine::ParticleSystem* system = ps.Get()) {
            // A system already playing isn't started again. Switching off ends only the emission,
            // so particles already in the air can live out their time.
            if (on && !system->isPlaying()) system->Play(false);
            system->SetEmissionEnabled(on, false);
        }
}

void NatureProxy::SetData() {
    SetTrigger(false);
    gameObject()->SetActive(true);
    // On the stream itself: a stream put away before the delay never switches its volume on.
    engine::Routines::Stop(showRoutine_);
    showRoutine_ = engine::Routines::Start(*this, CoShowTrigger(), "CoShowTrigger");
    SetEmission(true);
}

engine::Routine NatureProxy::CoShowTrigger() {
    co_await engine::WaitForSeconds{delayTime};
    SetTrigger(true);
}

void NatureProxy::Hide() {
    SetEmission(false);
    // On the shared host: the stream goes back even if the weapon is put away meanwhile.
    const engine::Ref<NatureProxy> self(this);
    const float delay = delayTime;
    // The lambda captures nothing and takes its values as parameters: a coroutine copies those
    // into its own frame, while captures would be lost with the temporary lambda at the first
    // wait. The Ref is checked after the wait in case the stream is gone by then.
    CoDelegator::Coroutine(
        [](engine::Ref<NatureProxy> stream, float wait) -> engine::Routine {
            co_await engine::WaitForSeconds{wait};
            if (NatureProxy* s = stream.Get()) s->ClearData();
        }(self, delay),
        "NatureProxyHide");
}

void NatureProxy::ClearData() {
    // A stream already put away isn't recycled a second time.
    if (!gameObject()->activeSelf()) return;
    ObjectPool::Instance().Recycle(gameObject(), false);
}

void NatureProxy::OnTiggerEnter(engine::Collider* collider) {
    if (std::none_of(inside.begin(), inside.end(), [collider](const auto& c) { return c.Get() == collider; }))
        inside.emplace_back(collider);
    // The first hit goes out on entry, without waiting for the interval in Update.
    Report(collider);
}

void NatureProxy::OnTriggerLeave(engine::Collider* collider) {
    std::erase_if(inside, [collider](const auto& c) { return c.Get() == collider; });
}

void NatureProxy::Report(engine::Collider* collider) {
    Send::SendMsg(SendType::BulletHit, {collider->gameObject(), 0.0f});
    Send::SendMsg(SendType::HitComplete);
}

void NatureProxy::Update() {
    const engine::Transform* volume = triggerTR.Get();
    if (!volume || !volume->gameObject()->activeInHierarchy()) return;
    stayTime_ += engine::Time::deltaTime();
    // With a delayTime of 0.5, a collider that stays is reported about twice a second. One timer
    // serves the whole volume, so a collider entering late gets its first repeat sooner.
    if (stayTime_ < delayTime) return;
    stayTime_ = 0;
    // A ball that went off (knocked away, its collider switched off) no longer counts as inside.
    std::erase_if(inside, [](const auto& c) {
        const engine::Collider* collider = c.Get();
        return !collider || !collider->enabled() || !collider->gameObject()->activeInHierarchy() ||
               collider->gameObject()->layer() != GameLayer::Skin;
    });
    const auto staying = inside;  // a report may knock balls off and change the list
    for (const auto& c : staying)
        if (engine::Collider* collider = c.Get()) Report(collider);
}
