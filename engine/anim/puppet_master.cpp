/*
 * Drives ragdoll bodies toward animated bones and writes the bodies' poses back onto those bones.
 * Three static passes visit the enabled puppets in a shared registry: one ahead of each physics
 * step, one that gives the bones back their animated local pose, and one that records the new
 * animation and then overwrites the bones. The recorded targets live in drive_, which runs
 * parallel to muscles_, and the next physics steps read them. AddMuscle only marks the links
 * stale; the next step or mapping pass rebuilds parents and bone order before using them.
 */
#include "engine/anim/puppet_master.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/anim_local.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

std::vector<Ref<PuppetMaster>>& Registry() {
    static std::vector<Ref<PuppetMaster>> puppets;
    return puppets;
}

// Run a pass on every active puppet, by index over those present now: a pass may create
// puppets (they join next time) or destroy them (their handles read null).
template <typename F>
void ForEachActive(const char* what, F&& pass) {
    // Dead handles go before the count is taken, never inside the loop, because erasing there
    // would shift the indices. The list may reallocate while a pass creates puppets, so each round
    // indexes it afresh and copies out the pointer before calling the pass.
    auto& list = Registry();
    std::erase_if(list, [](const Ref<PuppetMaster>& p) { return !p; });
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        PuppetMaster* p = list[i].Get();
        if (p && p->isActiveAndEnabled()) Scene::GuardHook(what, p, [&] { pass(*p); });
    }
}

// Muscle::name() returns a reference, so the empty fallback needs storage that outlives the call.
const std::string kNoName;

// Counts the ancestors of t: 0 for a root, 2 for a grandchild. t must not be null.
int Depth(const Transform* t) {
    int depth = 0;
    for (; t->parent(); t = t->parent()) ++depth;
    return depth;
}

}  // namespace

const std::string& Muscle::name() const {
    const GameObject* go = joint.Get();
    return go ? go->name() : kNoName;
}

void PuppetMaster::OnAttach() {
    Registry().emplace_back(this);
    static bool hooked = false;
    if (!hooked) {
        // The flag is shared by all puppets, so the step hook is added once however many attach;
        // FixedStepAll then reaches them through the registry.
        hooked = true;
        Physics::AddFixedStepHook("puppet", &PuppetMaster::FixedStepAll);
    }
    anim_detail::AddAnimationPass(anim_detail::AnimationPass::PuppetRestore, &PuppetMaster::RestoreAll);
    anim_detail::AddAnimationPass(anim_detail::AnimationPass::Puppets, &PuppetMaster::MapAll);
}

bool PuppetMaster::AddMuscle(GameObject* joint, Transform* target, float pinWeight, float muscleWeight, bool support) {
    const std::string where = transform()->Path();
    if (!joint || !target) {
        Log::Error("PuppetMaster on '{}': a muscle needs a joint object and a target bone ({} missing); skipped", where,
                   joint ? "target" : "joint");
        return false;
    }
    auto* body = joint->GetComponent<Rigidbody>();
    if (!body) {
        Log::Error("PuppetMaster on '{}': muscle joint '{}' has no Rigidbody; skipped", where,
                   joint->transform()->Path());
        return false;
    }
    Muscle m;
    m.joint = joint;
    m.rigidbody = body;
    m.configurableJoint = joint->GetComponent<ConfigurableJoint>();
    m.target = target;
    m.pinWeight = math::Clamp01(pinWeight);
    m.muscleWeight = math::Clamp01(muscleWeight);
    m.support = support;
    hasSupports_ = hasSupports_ || support;
    Drive d;
    // Expresses the body's pose in the bone's frame, so it can be rebuilt later as bone position +
    // bone rotation * offset. With an unrotated bone at (0, 1, 0) and its body at (0, 1.2, 0), the
    // offset is (0, 0.2, 0). Bone scale plays no part.
    const Quaternion boneRotation = target->rotation();
    const Quaternion inverseBone = glm::inverse(boneRotation);
    d.offsetPosition = inverseBone * (joint->transform()->position() - target->position());
    d.offsetRotation = glm::normalize(inverseBone * joint->transform()->rotation());
    // muscles_ and drive_ share their indices, so both must grow together.
    muscles_.push_back(m);
    drive_.push_back(d);
    // A new body may be the parent of an earlier one and needs its place in mapOrder_, so the
    // links are rebuilt at the next pass.
    linked_ = false;
    return true;
}

// Searches backwards, so the latest of several equal names wins. Muscles whose joint object is
// gone are passed over; otherwise an empty jointName would match them. The pointer refers into
// muscles_, and a later AddMuscle may invalidate it.
const Muscle* PuppetMaster::FindMuscle(std::string_view jointName) const {
    for (auto it = muscles_.rbegin(); it != muscles_.rend(); ++it)
        if (it->joint && it->name() == jointName) return &*it;
    return nullptr;
}

int PuppetMaster::MuscleIndex(const GameObject* joint) const {
    if (!joint) return -1;
    for (std::size_t i = 0; i < muscles_.size(); ++i)
        if (muscles_[i].joint.Get() == joint) return static_cast<int>(i);
    return -1;
}

void PuppetMaster::DisconnectMuscle(int index) {
    if (index < 0 || index >= static_cast<int>(muscles_.size())) return;
    Drive& d = drive_[static_cast<std::size_t>(index)];
    // A repeated call must not move leaveAfterStep forward, which would put off the switch-off.
    if (d.leaving) return;
    d.leaving = true;
    d.leaveAfterStep = Physics::stepCount();
}

bool PuppetMaster::Connected(std::size_t i) const {
    return Driven(i) && !drive_[i].leaving;
}

// With leaveAfterStep at 100, a step count still at 100 leaves the body on, and 101 switches it
// off.
void PuppetMaster::LetGo() {
    // A body leaves once a step has run since it was let go: a push it was given still lands.
    for (std::size_t i = 0; i < muscles_.size(); ++i)
        if (drive_[i].leaving && Physics::stepCount() > drive_[i].leaveAfterStep)
            if (GameObject* joint = muscles_[i].joint.Get(); joint && joint->activeSelf()) joint->SetActive(false);
}

// Two bodies belong to one piece when climbing their parents ends at the same muscle. Take pelvis
// 0, thigh 1 under it, support foot 2 under the thigh and head 3 under the pelvis. Once the thigh
// is let go, the foot's climb stops at 2 while pelvis and head end at 0, so only the foot is still
// held. The parent links must not form a loop, or the climb would not end.
bool PuppetMaster::Held(int index) const {
    if (index < 0 || index >= static_cast<int>(muscles_.size()) || !Connected(static_cast<std::size_t>(index)))
        return false;
    if (!hasSupports_) return true;
    // The root of the piece this body is in: up the joints while the body above is connected.
    const auto root = [this](std::size_t i) {
        for (int p = muscles_[i].parent; p >= 0 && Connected(static_cast<std::size_t>(p)); p = muscles_[p].parent)
            i = static_cast<std::size_t>(p);
        return i;
    };
    const std::size_t piece = root(static_cast<std::size_t>(index));
    for (std::size_t s = 0; s < muscles_.size(); ++s)
        if (muscles_[s].support && Connected(s) && root(s) == piece) return true;
    return false;
}

// Runs after LetGo, so a body nested under an object just switched off already counts as not
// driven. FixedStep then reads the stored answers and need not climb the joints again for each
// body.
void PuppetMaster::FindHeld() {
    held_.resize(muscles_.size());
    for (std::size_t i = 0; i < muscles_.size(); ++i) held_[i] = Held(static_cast<int>(i));
}

// Which body each joint hangs from, and the order in which bones take their bodies' poses.
void PuppetMaster::Link() {
    linked_ = true;
    mapOrder_.clear();
    for (std::size_t i = 0; i < muscles_.size(); ++i) {
        Muscle& m = muscles_[i];
        // Reset first, because a relink must not keep a parent whose joint has since gone. A joint
        // connected to a body that is no muscle also leaves −1.
        m.parent = -1;
        if (const ConfigurableJoint* j = m.configurableJoint.Get(); j && j->connectedBody()) {
            for (std::size_t p = 0; p < muscles_.size(); ++p)
                if (p != i && muscles_[p].rigidbody == j->connectedBody()) m.parent = static_cast<int>(p);
        }
        drive_[i].depth = m.target ? Depth(m.target.Get()) : 0;
        mapOrder_.push_back(i);
    }
    // Posing a bone moves its descendants, so Map has to go from shallow to deep, or a parent
    // would drag along children already placed. Bones of equal depth keep the order in which they
    // were added.
    std::stable_sort(mapOrder_.begin(), mapOrder_.end(),
                     [this](std::size_t a, std::size_t b) { return drive_[a].depth < drive_[b].depth; });
}

// The gate for stepping, restoring and mapping: a muscle takes part only while its body and bone
// exist and its object is active. A body let go of still passes until LetGo switches it off, so
// its bone follows it until then.
bool PuppetMaster::Driven(std::size_t i) const {
    const Muscle& m = muscles_[i];
    return m.rigidbody && m.target && m.joint->activeInHierarchy();
}

void PuppetMaster::FixedStep() {
    if (!linked_) Link();
    const bool alive = state_ == State::Alive;
    // Zero when dead, which turns off every pin below. A puppet weight of 0.5 with pinPow 4 leaves
    // 0.0625. The exponent is kept from going negative, and at 0 any weight, even 0, counts as 1
    // because pow(0, 0) is 1.
    const float pin = alive ? std::pow(math::Clamp01(settings.pinWeight), std::max(0.0f, settings.pinPow)) : 0.0f;
    const Vector3 gravity = Physics::gravity();
    LetGo();
    FindHeld();
    for (std::size_t i = 0; i < muscles_.size(); ++i) {
        if (!Driven(i)) continue;
        Muscle& m = muscles_[i];
        Drive& d = drive_[i];
        Rigidbody* body = m.rigidbody.Get();
        // hasTarget stays false here, so Restore still skips the bone and the first Map gives it
        // zero velocity.
        if (!d.hasTarget) {
            // Before the first animation pass: the bone's pose as it stands.
            d.targetPosition = m.target->position() + m.target->rotation() * d.offsetPosition;
            d.targetRotation = m.target->rotation() * d.offsetRotation;
        }
        // Both weights get the same power: 0.5 for the puppet and 0.5 for the muscle give 0.0625 *
        // 0.0625, about 0.004.
        const float w = pin * std::pow(math::Clamp01(m.pinWeight), std::max(0.0f, settings.pinPow));
        if (w > 0 && !body->isKinematic()) {
            const Vector3 error = d.targetPosition - body->position();
            const Vector3 slip = d.targetVelocity - body->velocity();
            // An acceleration, so mass does not matter: at full weight and pinSpring 40, a body
            // 0.1 m off with no slip is pulled at 4 m/s².
            Vector3 pull = w * (settings.pinSpring * error + settings.pinDamper * slip);
            if (!held_[i]) {
                // Nothing holds it up: the pin keeps only its place across the floor.
                const float g = glm::length(gravity);
                // Removes the part of the pull along gravity, up or down. With gravity (0, -10,
                // 0), a pull of (2, 5, 0) becomes (2, 0, 0). The test on g avoids dividing by zero
                // when there is no gravity.
                if (g > 0) pull -= glm::dot(pull, gravity / g) * (gravity / g);
            } else if (body->useGravity()) {
                pull -= w * gravity;  // a pinned body carries its own weight
            }
            body->AddForce(pull, ForceMode::Acceleration);
        }
        if (ConfigurableJoint* joint = m.configurableJoint.Get()) {
            const float torque = alive ? std::max(0.0f, settings.muscleSpring) * math::Clamp01(settings.muscleWeight) *
                                             math::Clamp01(m.muscleWeight)
                                       : 0.0f;
            const float speed = std::max(settings.muscleDamper, 1e-3f);
            const bool on = torque > 0;
            // The motor is set only when something changed. appliedTorque and appliedSpeed start
            // at −1, which neither value can take, so the first step always sets it.
            if (on != d.appliedMotor || torque != d.appliedTorque || speed != d.appliedSpeed) {
                joint->SetMotor(on, torque, speed);
                d.appliedMotor = on;
                d.appliedTorque = torque;
                d.appliedSpeed = speed;
            }
            if (on) {
                // The joint drives body.rotation = connected.rotation × target.
                Quaternion parentRotation{1, 0, 0, 0};
                // Uses the parent's animated rotation where there is one, so the joint aims at the
                // animated bend even while the parent body is off its pose. Failing that, the
                // connected body's present rotation serves, and identity when the joint has no
                // connected body.
                if (m.parent >= 0 && drive_[m.parent].hasTarget) {
                    parentRotation = drive_[m.parent].targetRotation;
                } else if (const Rigidbody* connected = joint->connectedBody()) {
                    parentRotation = connected->rotation();
                }
                joint->SetTargetLocalRotation(glm::inverse(parentRotation) * d.targetRotation);
            }
        }
    }
}

// Runs before the animators and puts back the local pose Map recorded, undoing what Map wrote to
// the bones. Bones never recorded, or whose muscle is no longer driven, are left as they stand.
void PuppetMaster::Restore() {
    for (std::size_t i = 0; i < muscles_.size(); ++i) {
        if (!Driven(i) || !drive_[i].hasTarget) continue;
        Transform* bone = muscles_[i].target.Get();
        bone->SetLocalPosition(drive_[i].animatedPosition);
        bone->SetLocalRotation(drive_[i].animatedRotation);
    }
}

void PuppetMaster::Map() {
    if (!linked_) Link();
    const float dt = Time::deltaTime();
    // Read every animated bone first: moving a bone below moves the bones under it.
    for (std::size_t i = 0; i < muscles_.size(); ++i) {
        if (!Driven(i)) continue;
        const Transform* bone = muscles_[i].target.Get();
        Drive& d = drive_[i];
        d.animatedPosition = bone->localPosition();
        d.animatedRotation = bone->localRotation();
        const Vector3 position = bone->position() + bone->rotation() * d.offsetPosition;
        // Must come before targetPosition is overwritten, since that still holds the previous
        // frame's value. A bone that moved 0.05 m in 0.02 s gives 2.5 m/s. The first sample and a
        // zero deltaTime give zero rather than a false jump or a division by zero.
        d.targetVelocity = d.hasTarget && dt > 0 ? (position - d.targetPosition) / dt : Vector3(0);
        d.targetPosition = position;
        d.targetRotation = bone->rotation() * d.offsetRotation;
        d.hasTarget = true;
    }
    for (std::size_t i : mapOrder_) {
        if (!Driven(i)) continue;
        const Rigidbody* body = muscles_[i].rigidbody.Get();
        const Drive& d = drive_[i];
        // Inverts the offset taken in AddMuscle: body = bone * offset, so bone = body *
        // inverse(offset). The position then steps back from the body by the offset turned into
        // world space.
        const Quaternion boneRotation = glm::normalize(body->rotation() * glm::inverse(d.offsetRotation));
        muscles_[i].target->SetPositionAndRotation(body->position() - boneRotation * d.offsetPosition, boneRotation);
    }
}

// Measures position only, not rotation, against the last recorded target, or against the bone
// itself before the first Map.
float PuppetMaster::PoseError(int muscle) const {
    if (muscle < 0 || muscle >= static_cast<int>(muscles_.size())) return 0;
    const Muscle& m = muscles_[muscle];
    if (!m.rigidbody || !m.target) return 0;
    const Drive& d = drive_[muscle];
    const Vector3 target =
        d.hasTarget ? d.targetPosition : m.target->position() + m.target->rotation() * d.offsetPosition;
    return glm::length(m.rigidbody->position() - target);
}

float PuppetMaster::MaxPoseError() const {
    float worst = 0;
    for (int i = 0; i < static_cast<int>(muscles_.size()); ++i) worst = std::max(worst, PoseError(i));
    return worst;
}

void PuppetMaster::FixedStepAll() {
    ForEachActive("FixedStep", [](PuppetMaster& p) { p.FixedStep(); });
}

void PuppetMaster::RestoreAll() {
    ForEachActive("Restore", [](PuppetMaster& p) { p.Restore(); });
}

void PuppetMaster::MapAll() {
    ForEachActive("Map", [](PuppetMaster& p) { p.Map(); });
}

}  // namespace engine
