/*
 * Keeps a laser beam standing from the muzzle while the finger is down. LaserEmitter takes a glow
 * and a beam object from the pool on first use and then switches them on and off. LaserProxy grows
 * the visible line and its trigger volume together, holds them at full length and turns contacts
 * into hit messages. In WeaponLaserInfo, FollowRange sets isCtrlDown and TryCreateBullet tests it,
 * so a finger lifted during the turn starts no beam.
 */
#include "game/weapons/weapon_laser.h"

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "game/core/object_pool.h"
#include "game/core/send.h"

namespace {
// The trigger child is a unit volume along its local y; its x and z scale set the beam's width.
constexpr float kBeamWidth = 0.1f;
}  // namespace

void LaserProxy::Init() {
    LR = gameObject()->GetComponent<engine::LineRenderer>();
    trigger_ = transform()->Find("trigger");
    if (engine::Transform* volume = trigger_.Get()) {
        TriggerProxy* proxy = volume->gameObject()->GetComponent<TriggerProxy>();
        if (!proxy) proxy = &volume->gameObject()->AddComponent<TriggerProxy>();
        // Init runs once per beam object; a second call must not double the reports.
        if (TriggerProxy* old = triggerProxy.Get()) old->RemoveTriggerEnter(contactCallback_);
        triggerProxy = proxy;
        // The id is kept because it is the only way to take this callback off again.
        contactCallback_ = proxy->AddTriggerEnter([this](engine::Collider* c) { OnContact(c); });
    } else {
        engine::Log::Error("laser beam {} has no child trigger; it hits nothing", gameObject()->name());
    }
    // SetLength writes point 1, so the line needs at least two points.
    if (engine::LineRenderer* line = LR.Get(); line && line->positionCount() < 2) line->SetPositionCount(2);
    curTime = 0;
    curLength = 0;
    SetLength(0);
}

void LaserProxy::SetLength(float length) {
    if (engine::LineRenderer* line = LR.Get()) line->SetPosition(1, engine::Vector3(0, 0, length));
    // The line and the volume must share one length, or the beam would hit where it is not seen.
    // Length 3 puts the line's end at (0, 0, 3) and scales the volume to (0.1, 3, 0.1).
    if (engine::Transform* volume = trigger_.Get())
        volume->SetLocalScale(engine::Vector3(kBeamWidth, length, kBeamWidth));
}

void LaserProxy::SetData() {
    // isShow marks the growth and drops when it is done; isShow_ stays set until Hide.
    isShow = true;
    isShow_ = true;
    curLength = 0;
    curTime = 0;
    // The starting frame's time becomes the fixed growth step: with speed 10 and a frame of 0.02
    // s, Update adds 0.2 per frame.
    addValue = engine::Time::deltaTime();
    gameObject()->SetActive(true);
}

void LaserProxy::Update() {
    if (!isShow) return;
    curLength += speed * addValue;
    curTime += engine::Time::deltaTime();
    SetLength(curLength);
    if (curTime >= showTime) {
        // Grown: the line and the volume keep this length until the finger lifts.
        curLength = 0;
        curTime = 0;
        isShow = false;
    }
}

void LaserProxy::Hide() {
    isShow = false;
    isShow_ = false;
    curLength = 0;
    curTime = 0;
    // Zero length removes both the line and its volume while the object itself stays active.
    SetLength(0);
}

void LaserProxy::ClearData() {
    gameObject()->SetActive(false);
}

void LaserProxy::OnContact(engine::Collider* collider) {
    Send::SendMsg(SendType::BulletHit, {collider->gameObject(), 0.0f});
    Send::SendMsg(SendType::HitComplete);
}

void WeaponLaserInfo::SetData() {
    isCtrlDown = false;
    WeaponInfo::SetData();
}

void WeaponLaserInfo::ClearData() {
    ClearBeam();
    isCtrlDown = false;
    WeaponInfo::ClearData();
}

void WeaponLaserInfo::OnCtrlUp(engine::Vector2) {
    StopBeam(*this);
    // Cleared even when no beam stands yet, so a turn still under way ends without one.
    isCtrlDown = false;
}

void WeaponLaserInfo::FollowRange(const engine::Vector3& start, const engine::Vector3& target) {
    // The flag must be set before the turn begins, because the shot at its end passes through
    // TryCreateBullet.
    isCtrlDown = true;
    WeaponInfo::FollowRange(start, target);
}

void WeaponLaserInfo::TryCreateBullet(const engine::Vector3&, const engine::Vector3&) {
    // An attack is counted only when a new beam starts; aiming again under a standing beam adds
    // none.
    if (isCtrlDown && StartBeam(*this)) CountShot();
}

void LaserEmitter::SetGlow(bool on) {
    if (engine::ParticleSystem* ps = laserPS.Get()) ps->gameObject()->SetActive(on);
}

void LaserEmitter::MakeBeam(WeaponInfo& weapon) {
    engine::Transform* fire = weapon.FireTR() ? weapon.FireTR() : weapon.Trans();
    // The glow and the beam are checked separately, so one that is missing is fetched again
    // without replacing the other.
    if (!laserPS) {
        if (engine::GameObject* glow = ObjectPool::Instance().Get(
                "Particles", engine::Format("Effect_Fire{0}", weapon.RefWeapon().PaticleID), fire, true)) {
            laserPS = glow->GetComponent<engine::ParticleSystem>();
            // The glow stays dark until StartBeam has a beam to go with it.
            glow->SetActive(false);
        }
    }
    if (!laserProxy) {
        if (engine::GameObject* beamGO = ObjectPool::Instance().Get(
                "Bullet", engine::Format("Bullet{0}", weapon.RefWeapon().BulletID), fire, true)) {
            LaserProxy* beam = beamGO->GetComponent<LaserProxy>();
            if (!beam) beam = &beamGO->AddComponent<LaserProxy>();
            laserProxy = beam;
            // Init must run before the first SetData or Hide, since it finds the line and the
            // volume they resize.
            beam->Init();
        }
    }
}

bool LaserEmitter::StartBeam(WeaponInfo& weapon) {
    weapon.PlayFireSound();
    MakeBeam(weapon);
    LaserProxy* beam = laserProxy.Get();
    // A beam already standing is left as it is; restarting it would shrink it to nothing and grow
    // it again.
    if (!beam || beam->IsShow()) return false;
    beam->SetData();
    SetGlow(true);
    if (engine::Animator* a = weapon.animator.Get()) a->SetTrigger("Shot");
    return true;
}

void LaserEmitter::StopBeam(WeaponInfo& weapon) {
    if (LaserProxy* beam = laserProxy.Get()) beam->Hide();
    // Without a glow no Idle is triggered, so a release before the first shot leaves the animator
    // alone.
    if (laserPS) {
        if (engine::Animator* a = weapon.animator.Get()) a->SetTrigger("Idle");
        SetGlow(false);
    }
}

void LaserEmitter::ClearBeam() {
    SetGlow(false);
    if (LaserProxy* beam = laserProxy.Get()) {
        // The beam is hidden with the weapon; its length goes back too, so the next use grows anew.
        beam->Hide();
        beam->ClearData();
    }
}
