/*
 * Keeps the physics world and the scene in agreement. Components queue requests, and FlushPending
 * builds bodies, then colliders, then joints. A fixed step runs the hooks, flushes, pushes moved
 * transforms in, flushes again, steps the world, pulls awake dynamic bodies out and delivers the
 * contact events. A placed collider is part of a body, a ball in a group that shares its parent's
 * pose, or loose in world space. Remembered change stamps let a sync skip what has not moved, and
 * a pulled body's stamp is refreshed so that its own result is not pushed back.
 */
#include <algorithm>
#include <chrono>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_local.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// A long stall is not caught up step by step: at most this many steps run in one frame.
constexpr int kMaxStepsPerFrame = 4;

Collider* UserCollider(const PhysicsWorld& world, ColliderId id) {
    return reinterpret_cast<Collider*>(world.Collider(id).user);
}

// Builds the joint's frame: x along axis, z perpendicular to both inputs, y completing a
// right-handed set, so secondary need not be exactly perpendicular. A zero axis falls back to +x.
// With axis (1, 0, 0) and secondary (0, 1, 0), z is (0, 0, 1), y is (0, 1, 0) and the result is
// the identity.
Quaternion AxesRotation(const Vector3& axis, const Vector3& secondary) {
    Vector3 x = glm::length(axis) > 1e-6f ? glm::normalize(axis) : Vector3(1, 0, 0);
    Vector3 z = glm::cross(x, secondary);
    // A secondary that is zero or parallel to x gives no direction for z, so y or z stands in for
    // it. Switching at 0.9 keeps the new cross product at least about 0.43 long, well away from
    // zero.
    if (glm::length(z) < 1e-6f) z = glm::cross(x, std::fabs(x.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(0, 0, 1));
    z = glm::normalize(z);
    const Vector3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

// Number of ancestors, 0 for a root. A parent's depth is therefore smaller than its child's, which
// PullBodies sorts by.
int Depth(const Transform* t) {
    int depth = 0;
    for (const Transform* p = t->parent(); p; p = p->parent()) ++depth;
    return depth;
}

// Calls a hook on every active, enabled behaviour of an object; stops if the object goes.
template <typename F>
void SendToBehaviours(GameObject* target, const char* hook, F&& call) {
    const Ref<GameObject> alive(target);
    // The size is read again on each pass and alive is tested before target is touched, because a
    // hook may add components or destroy the object.
    for (std::size_t i = 0; alive && i < target->components().size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(target->components()[i].get());
        if (!b || !b->isActiveAndEnabled()) continue;
        Scene::GuardHook(hook, b, [&] { call(*b); });
    }
}

}  // namespace

// Removes in constant time by moving the last item into the gap, so the list's order is not kept.
// Removing index 1 from [A, B, C] leaves [A, C] with C's listIndex_ now 1. An index that is kNoId
// or past the end is ignored.
template <typename T>
void PhysicsSystem::SwapRemove(std::vector<T*>& list, std::uint32_t& index) {
    if (index == kNoId || index >= list.size()) return;
    // The callers pass the removed item's own listIndex_ by reference, so the position is copied
    // before that field is overwritten.
    const std::uint32_t at = index;
    index = kNoId;
    list[at] = list.back();
    list[at]->listIndex_ = at;
    list.pop_back();
}

PhysicsSystem& PhysicsSystem::Get() {
    static PhysicsSystem* system = new PhysicsSystem();  // never torn down, like the scene it serves
    return *system;
}

PhysicsSystem::PhysicsSystem() {
    // The hook holds a raw this, which stays valid because Get never deletes the system.
    Scene::Current().AddStageHook(FrameStage::FixedUpdate, "physics", [this] { RunFixedUpdate(); });
}

// ---- requests ------------------------------------------------------------------------------------

void PhysicsSystem::Request(Collider* c) {
    Enqueue(pendingColliders_, c);
}

void PhysicsSystem::Detach(Collider* c) {
    Unplace(c);
}

// The queue needs no cleaning: its entries are Refs, and Drain skips those whose object is gone.
void PhysicsSystem::Forget(Collider* c) {
    Unplace(c);
}

void PhysicsSystem::Request(Rigidbody* b) {
    Enqueue(pendingBodies_, b);
}

// Takes a body out in dependency order: its joints, its colliders, then the body itself. What was
// attached is queued again so that the next flush rebuilds it without this body.
void PhysicsSystem::Forget(Rigidbody* b) {
    if (b->worldId_ == kNoId) return;
    // Loops over a copy, because UnplaceJoint erases from joints_ while the loop runs; the
    // collider loop below copies for the same reason.
    for (ConfigurableJoint* j : std::vector<ConfigurableJoint*>(b->joints_)) {
        UnplaceJoint(j);
        Request(j);  // its rebuild reports the missing body
    }
    for (Collider* c : std::vector<Collider*>(b->colliders_)) {
        Unplace(c);
        Request(c);  // a loose collider from now on
    }
    // Followers below ignored this body; they are placed again without it. (The system's own
    // lists, not the hierarchy: during a teardown the children are already gone.)
    for (Collider* c : loose_)
        if (world_.Collider(c->worldId_).ignoreBody == b->worldId_) Request(c);
    for (const Group& g : groups_)
        if (g.id != kNoId && g.ignoreBody == b->worldId_)
            for (const Member& m : g.members) Request(m.collider);
    // The id is given up last, since the searches for followers above compare against it.
    world_.DestroyBody(b->worldId_);
    b->worldId_ = kNoId;
    SwapRemove(bodies_, b->listIndex_);
}

void PhysicsSystem::Request(ConfigurableJoint* j) {
    Enqueue(pendingJoints_, j);
}

void PhysicsSystem::Forget(ConfigurableJoint* j) {
    UnplaceJoint(j);
}

template <typename T>
void PhysicsSystem::Enqueue(std::vector<Ref<T>>& pending, T* item) {
    // The flag keeps an item in its queue once, however often it is requested, until Drain clears
    // it.
    if (item->pending_) return;
    item->pending_ = true;
    pending.emplace_back(item);
}

// Places one batch and tells whether there was one. The queue is swapped out first, because a
// placement may append to it and so invalidate the loop; such additions wait for the next round.
template <typename T, typename PlaceFn>
bool PhysicsSystem::Drain(std::vector<Ref<T>>& pending, PlaceFn place) {
    if (pending.empty()) return false;
    std::vector<Ref<T>> batch;
    batch.swap(pending);
    for (const Ref<T>& ref : batch)
        if (T* item = ref.Get()) {
            // Cleared before placing, so a request made during the placement, even for this same
            // item, is queued again instead of being dropped.
            item->pending_ = false;
            (this->*place)(item);
        }
    return true;
}

// The || stops at the first queue that held a batch, so after each batch the loop starts over with
// bodies, and joints are reached only when no body or collider waits.
void PhysicsSystem::FlushPending() {
    // Bodies first (colliders join them), then colliders, then the joints between bodies; a
    // placement may ask for more, so round again until nothing waits.
    while (Drain(pendingBodies_, &PhysicsSystem::PlaceBody) || Drain(pendingColliders_, &PhysicsSystem::Place) ||
           Drain(pendingJoints_, &PhysicsSystem::PlaceJoint)) {
    }
}

// ---- placing colliders ---------------------------------------------------------------------------

BodyId PhysicsSystem::BodyAbove(const Transform* t) const {
    // Starts at t itself, so a body on the same object counts. A body without a world id is passed
    // over; when it is placed, PlaceBody requests the colliders below it and they find it then.
    for (; t; t = t->parent())
        if (const Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->worldId_ != kNoId)
            return rb->worldId_;
    return kNoId;
}

ColliderDesc PhysicsSystem::LooseDesc(Collider* c, const ShapeSpec& shape) const {
    const Transform* t = c->transform();
    ColliderDesc d;
    d.shape = shape;
    d.isTrigger = c->isTrigger();
    d.layer = c->gameObject()->layer();
    d.user = reinterpret_cast<std::uint64_t>(c);
    d.ignoreBody = BodyAbove(t);
    // A loose pose is in world space, unlike the poses of body colliders and balls, which are
    // relative to their body or group.
    d.pose = Pose{t->TransformPoint(c->center()), t->rotation()};
    return d;
}

// Picks the collider's place. A solid one on an object with a Rigidbody joins that body; a trigger
// sphere with a parent and no Rigidbody of its own becomes a ball in the parent's group; the rest
// are loose. So a trigger box on a body's object is loose, and so is a solid sphere on a child
// without a Rigidbody.
void PhysicsSystem::Place(Collider* c) {
    // A changed collider is updated by placing it again, so its old entry has to go first; for one
    // not yet placed this does nothing.
    Unplace(c);
    if (!c->registered_) return;  // disabled, or its object is inactive
    Transform* t = c->transform();
    GameObject* go = c->gameObject();
    ShapeSpec shape;
    std::string problem;
    if (!c->ScaledShape(t->lossyScale(), shape, problem)) {
        // The flag limits the report to one per collider, as placement may be tried again many
        // times.
        if (!c->reportedBad_) {
            Log::Error("{} on '{}': {}; it is left out of physics", c->TypeName(), t->Path(), problem);
            c->reportedBad_ = true;
        }
        return;
    }
    c->seenLayer_ = go->layer();
    Rigidbody* own = go->GetComponent<Rigidbody>();
    if (own && !c->isTrigger()) {
        // Joining takes a body id, so a body that has none yet is placed on the spot.
        if (own->worldId_ == kNoId) PlaceBody(own);
        ColliderDesc d;
        d.shape = shape;
        d.layer = go->layer();
        d.user = reinterpret_cast<std::uint64_t>(c);
        d.body = own->worldId_;
        // With scale (2, 2, 2) and centre (0, 0.5, 0) the collider sits at (0, 1, 0) in the body's
        // frame.
        d.pose = Pose{t->lossyScale() * c->center(), {1, 0, 0, 0}};  // the body's frame carries no scale
        c->worldId_ = world_.CreateCollider(d);
        c->slot_ = Collider::Slot::Body;
        c->body_ = own;
        own->colliders_.push_back(c);
        return;
    }
    if (!own && c->isTrigger() && shape.kind == ShapeKind::Sphere && t->parent()) {
        PlaceBall(c, shape);
        return;
    }
    c->worldId_ = world_.CreateCollider(LooseDesc(c, shape));
    c->slot_ = Collider::Slot::Loose;
    // The baseline for SyncLoose: an equal stamp means nothing moved, and another parent means
    // placing afresh.
    c->seenStamp_ = t->changeStamp();
    c->seenParent_ = t->parent();
    c->listIndex_ = static_cast<std::uint32_t>(loose_.size());
    loose_.push_back(c);
}

// Works out a ball in the group's frame, which has the parent's position and rotation but not its
// scale, so parentScale is applied here. With parent scale 2, local position (1, 0, 0), local
// scale 0.5 and a zero centre, the shape is scaled by 1 and the centre is (2, 0, 0). When the
// shape is unusable at that scale it returns false and leaves both outputs untouched.
bool PhysicsSystem::BallShape(const Member& m, const Group& g, Vector3& center, float& radius) const {
    const Transform* t = m.transform;
    ShapeSpec shape;
    std::string problem;
    if (!m.collider->ScaledShape(g.parentScale * t->localScale(), shape, problem)) return false;
    radius = shape.radius;
    const Vector3& c = m.collider->center();
    // A zero centre makes the rotation and scale term vanish, so that work is skipped.
    const Vector3 local =
        c == Vector3(0) ? t->localPosition() : t->localPosition() + t->localRotation() * (t->localScale() * c);
    center = g.parentScale * local;
    return true;
}

// Siblings share the group found under their parent's instance id, so a moving parent costs one
// group pose instead of an update for each ball.
void PhysicsSystem::PlaceBall(Collider* c, const ShapeSpec& shape) {
    Transform* t = c->transform();
    Transform* parent = t->parent();
    const std::uint64_t key = parent->GetInstanceID();
    std::uint32_t index;
    if (const auto it = groupByParent_.find(key); it != groupByParent_.end()) {
        index = it->second;
    } else {
        // Slots of emptied groups are used again and groups_ is never shortened, so the indices
        // held in group_ and groupByParent_ stay valid.
        if (!freeGroups_.empty()) {
            index = freeGroups_.back();
            freeGroups_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(groups_.size());
            groups_.emplace_back();
        }
        Group& g = groups_[index];
        g = Group{};
        g.parentRef = parent;
        g.parent = parent;
        g.parentKey = key;
        g.parentStamp = parent->changeStamp();
        g.parentScale = parent->lossyScale();
        g.ignoreBody = BodyAbove(parent);
        g.id = world_.CreateGroup(Pose{parent->position(), parent->rotation()}, g.ignoreBody);
        groupByParent_[key] = index;
    }
    Group& g = groups_[index];
    Member m{c,
             t,
             c->gameObject(),
             Vector3(0),
             shape.radius,
             c->gameObject()->layer(),
             t->localPosition(),
             t->localRotation(),
             t->localScale()};
    // Uses the same calculation as SyncGroup, so the first sync compares like with like. If it
    // fails, the zero centre and the radius from shape remain.
    BallShape(m, g, m.center, m.radius);
    ColliderDesc d;
    d.shape = shape;
    d.shape.radius = m.radius;
    d.isTrigger = true;
    d.layer = m.layer;
    d.user = reinterpret_cast<std::uint64_t>(c);
    d.group = g.id;
    d.pose.position = m.center;
    c->worldId_ = world_.CreateCollider(d);
    c->slot_ = Collider::Slot::Ball;
    c->group_ = index;
    c->listIndex_ = static_cast<std::uint32_t>(g.members.size());
    g.members.push_back(m);
}

// The last ball fills the gap and its listIndex_ follows, so the order of members is not kept.
void PhysicsSystem::RemoveMember(Group& g, std::uint32_t index) {
    g.members[index] = g.members.back();
    g.members[index].collider->listIndex_ = index;
    g.members.pop_back();
}

// Takes the collider out of the world and out of the list its slot names, then clears its
// bookkeeping, so a second call returns at None.
void PhysicsSystem::Unplace(Collider* c) {
    switch (c->slot_) {
        case Collider::Slot::None:
            return;
        case Collider::Slot::Ball: {
            const std::uint32_t index = c->group_;
            Group& g = groups_[index];
            RemoveMember(g, c->listIndex_);
            world_.DestroyCollider(c->worldId_);
            // The last ball takes the group with it. Resetting the entry puts its id back to
            // kNoId, which the loops over groups_ read as a free slot.
            if (g.members.empty()) {
                world_.DestroyGroup(g.id);
                groupByParent_.erase(g.parentKey);
                g = Group{};
                freeGroups_.push_back(index);
            }
            break;
        }
        case Collider::Slot::Loose:
            world_.DestroyCollider(c->worldId_);
            SwapRemove(loose_, c->listIndex_);
            break;
        case Collider::Slot::Body:
            world_.DestroyCollider(c->worldId_);
            std::erase(c->body_->colliders_, c);
            break;
    }
    c->slot_ = Collider::Slot::None;
    c->worldId_ = kNoId;
    c->group_ = kNoId;
    c->listIndex_ = kNoId;
    c->body_ = nullptr;
}

// ---- bodies and joints ---------------------------------------------------------------------------

void PhysicsSystem::PlaceBody(Rigidbody* b) {
    GameObject* go = b->gameObject();
    Transform* t = go->transform();
    BodyDesc d;
    const Rigidbody::Settings& s = b->settings_;
    d.mass = s.mass;
    // Infinity would pass the comparison alone, hence isfinite; zero, negative and NaN masses also
    // end up as 1 kg.
    if (!(std::isfinite(s.mass) && s.mass > 0)) {
        Log::Warning("Rigidbody on '{}': mass {} is not positive; 1 kg is used", t->Path(), s.mass);
        d.mass = 1;
    }
    d.drag = s.drag;
    d.angularDrag = s.angularDrag;
    d.useGravity = s.useGravity;
    d.isKinematic = s.isKinematic;
    d.layer = go->layer();
    d.automaticCenterOfMass = b->automaticCenterOfMass_;
    d.centerOfMass = t->lossyScale() * b->centerOfMass_;
    b->seenLayer_ = d.layer;
    if (b->worldId_ != kNoId) {
        world_.SetBodyDesc(b->worldId_, d);
        // These colliders are on the body's own object and share its layer, so a layer change
        // noticed by PushBodies reaches them here.
        for (Collider* c : b->colliders_) world_.SetColliderLayer(c->worldId_, d.layer);
        return;
    }
    b->worldId_ = world_.CreateBody(d, Pose{t->position(), t->rotation()}, reinterpret_cast<std::uint64_t>(b));
    b->seenStamp_ = t->changeStamp();
    b->seenScale_ = t->lossyScale();
    // An inactive object still gets a body, switched off, so PushBodies has only to enable it when
    // the object wakes.
    b->enabledInWorld_ = go->activeInHierarchy();
    if (!b->enabledInWorld_) world_.SetBodyEnabled(b->worldId_, false);
    b->listIndex_ = static_cast<std::uint32_t>(bodies_.size());
    bodies_.push_back(b);
    // Solid colliders of the object become its shape; colliders below learn to ignore it.
    for (Collider* c : go->GetComponentsInChildren<Collider>(true))
        if (c->registered_) Request(c);
}

// Builds the joint once both ends are usable; otherwise it reports the reason once and leaves the
// joint out. Without a connected body ever being set, the joint holds to the world.
void PhysicsSystem::PlaceJoint(ConfigurableJoint* j) {
    UnplaceJoint(j);
    Transform* t = j->transform();
    const auto reject = [&](const char* why) {
        if (!j->reportedBad_) Log::Error("ConfigurableJoint on '{}': {}; the joint is left out", t->Path(), why);
        j->reportedBad_ = true;
    };
    Rigidbody* body = j->GetComponent<Rigidbody>();
    if (!body || body->worldId_ == kNoId) return reject("its object has no Rigidbody");
    Rigidbody* connected = j->connected_.Get();
    // A null connected is ambiguous: connectedSet_ separates a body that was asked for and is
    // missing, an error, from none asked for, which means the world.
    if (j->connectedSet_ && (!connected || connected->worldId_ == kNoId))
        return reject("its connected body is missing");
    if (connected == body) return reject("it is connected to its own body");
    const ConfigurableJoint::Settings& s = j->settings_;
    JointDesc d;
    d.body = body->worldId_;
    d.connected = connected ? connected->worldId_ : kNoId;
    d.frame = Pose{t->lossyScale() * s.anchor, AxesRotation(s.axis, s.secondaryAxis)};
    d.angularLower = s.lowAngularLimit * math::kDeg2Rad;
    d.angularUpper = s.highAngularLimit * math::kDeg2Rad;
    d.motor = s.motor;
    d.maxTorque = s.maxTorque;
    d.maxSpeed = s.maxSpeed;
    const JointId id = world_.CreateJoint(d);
    if (id == kNoId) return reject("its bodies are missing");
    // After a success the flag is cleared, so a later failure is reported again.
    j->reportedBad_ = false;
    j->worldId_ = id;
    j->body_ = body;
    // Remembers the body the joint was built with, so UnplaceJoint cleans the right list even if
    // connected_ has changed since.
    j->connectedBuilt_ = connected;
    body->joints_.push_back(j);
    if (connected) connected->joints_.push_back(j);
    if (j->targetSet_) {
        world_.SetJointTarget(id, j->target_);
    } else {
        // With no target set, the present rotation relative to the connected body becomes the
        // target. A connected body turned 90° about y and this body turned 120° about y give 30°
        // about y.
        const Quaternion connectedRotation =
            connected ? world_.BodyPose(connected->worldId_).rotation : Quaternion(1, 0, 0, 0);
        j->target_ = glm::conjugate(connectedRotation) * world_.BodyPose(body->worldId_).rotation;
    }
}

void PhysicsSystem::UnplaceJoint(ConfigurableJoint* j) {
    if (j->worldId_ == kNoId) return;
    world_.DestroyJoint(j->worldId_);
    if (j->body_) std::erase(j->body_->joints_, j);
    if (j->connectedBuilt_) std::erase(j->connectedBuilt_->joints_, j);
    j->worldId_ = kNoId;
    j->body_ = nullptr;
    j->connectedBuilt_ = nullptr;
}

// ---- transforms in and out -----------------------------------------------------------------------

void PhysicsSystem::SyncGroup(std::uint32_t index, bool members) {
    Group& g = groups_[index];
    Transform* parent = g.parentRef.Get();
    // The Ref yields null once the transform is destroyed while g.parent keeps the old address, so
    // a difference means the parent is gone.
    if (parent != g.parent) {
        // The parent is gone; its balls (re-parented since) are placed afresh.
        while (!groups_[index].members.empty()) {
            Collider* c = groups_[index].members.back().collider;
            Unplace(c);
            Request(c);
        }
        return;
    }
    bool rescaled = false;
    if (parent->changeStamp() != g.parentStamp) {
        g.parentStamp = parent->changeStamp();
        world_.SetGroupPose(g.id, Pose{parent->position(), parent->rotation()});
        const Vector3 scale = parent->lossyScale();
        if (scale != g.parentScale) {
            // Scale is held in the balls' centres and radii, not in the group's pose, so a new
            // scale forces the loop below even when members is false.
            g.parentScale = scale;
            rescaled = true;
        }
    }
    if (!members && !rescaled) return;
    // The index advances only past a ball that stays; after an Unplace another ball has moved into
    // position i.
    for (std::uint32_t i = 0; i < groups_[index].members.size();) {
        Member& m = groups_[index].members[i];
        const int layer = m.object->layer();
        if (layer != m.layer) {
            m.layer = layer;
            m.collider->seenLayer_ = layer;
            world_.SetColliderLayer(m.collider->worldId_, layer);
        }
        // Its own placement, not its change stamp: a moving parent bumps every ball's stamp.
        const Transform* t = m.transform;
        if (!rescaled && t->parent() == parent && t->localPosition() == m.localPosition &&
            t->localRotation() == m.localRotation && t->localScale() == m.localScale) {
            ++i;  // only its parent moved: the group's pose covers that
            continue;
        }
        m.localPosition = t->localPosition();
        m.localRotation = t->localRotation();
        m.localScale = t->localScale();
        Vector3 center;
        float radius;
        // BallShape also fails when a new scale makes the shape unusable; the queued placement
        // then reports it.
        if (t->parent() != parent || !BallShape(m, groups_[index], center, radius)) {
            Collider* c = m.collider;  // moved to another parent: it leaves this group
            Unplace(c);
            Request(c);
            if (groups_[index].id == kNoId) return;  // that was the last ball
            continue;
        }
        // A new radius needs the full description updated, while a mere move takes the pose-only
        // call.
        if (radius != m.radius) {
            ColliderDesc d = world_.Collider(m.collider->worldId_);
            d.shape.radius = radius;
            d.pose.position = center;
            world_.UpdateCollider(m.collider->worldId_, d);
            m.radius = radius;
            m.center = center;
        } else if (center != m.center) {
            m.center = center;
            world_.SetColliderPose(m.collider->worldId_, Pose{center, {1, 0, 0, 0}});
        }
        ++i;
    }
}

void PhysicsSystem::SyncLoose(Collider* c) {
    Transform* t = c->transform();
    const int layer = c->gameObject()->layer();
    // Compared ahead of the early return below, so a layer change is caught even when the stamp is
    // unchanged.
    if (layer != c->seenLayer_) {
        c->seenLayer_ = layer;
        world_.SetColliderLayer(c->worldId_, layer);
    }
    const std::uint64_t stamp = t->changeStamp();
    if (stamp == c->seenStamp_) return;
    c->seenStamp_ = stamp;
    ShapeSpec shape;
    std::string problem;
    if (t->parent() != c->seenParent_ || !c->ScaledShape(t->lossyScale(), shape, problem)) {
        // Queued rather than placed here, because placing alters loose_ while SyncTransforms is
        // walking it.
        Request(c);  // a new parent may mean a ball group or another body to ignore
        return;
    }
    const ColliderDesc& current = world_.Collider(c->worldId_);
    const Pose pose{t->TransformPoint(c->center()), t->rotation()};
    if (shape != current.shape) {
        // Starting from the current description carries over the layer, trigger flag and ignored
        // body.
        ColliderDesc d = current;
        d.shape = shape;
        d.pose = pose;
        world_.UpdateCollider(c->worldId_, d);
    } else {
        world_.SetColliderPose(c->worldId_, pose);
    }
}

void PhysicsSystem::PushBodies() {
    for (Rigidbody* b : bodies_) {
        GameObject* go = b->gameObject();
        const bool active = go->activeInHierarchy();
        if (active != b->enabledInWorld_) {
            b->enabledInWorld_ = active;
            world_.SetBodyEnabled(b->worldId_, active);
            b->seenStamp_ = 0;  // where it is now, not where it went to sleep
        }
        if (!active) continue;
        // Bodies in this list have a world id, so PlaceBody takes its refresh path and does not
        // add to bodies_ during the loop.
        if (go->layer() != b->seenLayer_) PlaceBody(b);
        Transform* t = go->transform();
        if (t->changeStamp() == b->seenStamp_) continue;
        b->seenStamp_ = t->changeStamp();
        world_.SetBodyPose(b->worldId_, Pose{t->position(), t->rotation()});
        const Vector3 scale = t->lossyScale();
        // Scale is built into the collider shapes and centres, so a new one means rebuilding them
        // in the flush that follows the sync.
        if (scale != b->seenScale_) {
            b->seenScale_ = scale;
            for (Collider* c : b->colliders_) Request(c);
        }
    }
}

void PhysicsSystem::PullBodies() {
    // Parents before children: a child body's pose is written relative to its parent's new one.
    pullOrder_.clear();
    // Kinematic bodies follow their transforms and sleeping ones are at rest, so neither kind is
    // written back.
    for (Rigidbody* b : bodies_)
        if (b->enabledInWorld_ && !b->settings_.isKinematic && !world_.BodySleeping(b->worldId_))
            pullOrder_.push_back({b, Depth(b->transform()), static_cast<int>(pullOrder_.size())});
    // Stable by depth without stable_sort's temporary buffer: ties keep the bodies' order.
    std::sort(pullOrder_.begin(), pullOrder_.end(), [](const PullEntry& x, const PullEntry& y) {
        return x.depth != y.depth ? x.depth < y.depth : x.order < y.order;
    });
    for (const auto& [b, depth, order] : pullOrder_) {
        Transform* t = b->transform();
        const Pose pose = world_.BodyPose(b->worldId_);
        t->SetPositionAndRotation(pose.position, pose.rotation);
        // Writing the transform changes its stamp; recording the new one keeps PushBodies from
        // sending the same pose back.
        b->seenStamp_ = t->changeStamp();
    }
}

// Bodies are pushed only in a full sync. After a step they have just been pulled, and only groups
// and loose colliders still have to follow.
void PhysicsSystem::SyncTransforms(bool members) {
    if (members) PushBodies();
    for (std::uint32_t i = 0; i < groups_.size(); ++i)
        if (groups_[i].id != kNoId) SyncGroup(i, members);
    for (std::size_t i = 0; i < loose_.size(); ++i) SyncLoose(loose_[i]);
}

// ---- stepping and callbacks ----------------------------------------------------------------------

int PhysicsSystem::AddHook(std::string name, std::function<void()> hook) {
    return hooks_.Add({}, std::move(name), std::move(hook));
}

void PhysicsSystem::RemoveHook(int handle) {
    hooks_.Remove(handle);
}

void PhysicsSystem::StepOnce(float dt) {
    if (stepping_) return;  // a callback asked for a step inside a step
    stepping_ = true;
    // Hooks come before the flush and sync, so whatever they request or move takes part in this
    // step.
    hooks_.ForEach([](const HookList<>::Hook& h) { Scene::Guard(h.name, h.fn); });
    FlushPending();
    SyncTransforms(true);
    // The sync may have queued colliders for a new parent or scale; without this flush they would
    // go through the step with their old shape.
    FlushPending();
    world_.Step(dt);
    PullBodies();
    // Colliders hanging below the pulled bodies follow now, so queries made from callbacks find
    // them where this step left them.
    SyncTransforms(false);
    stepping_ = false;
    Deliver();
}

// Turns frame time into whole fixed steps and carries the rest over. From an empty accumulator, a
// 0.025 s frame runs one step and keeps about 0.0083 s; a second such frame brings it to 0.0333 s
// and runs two.
void PhysicsSystem::RunFixedUpdate() {
    const auto begin = std::chrono::steady_clock::now();
    accumulator_ += Time::deltaTime();
    const double step = PhysicsWorld::kFixedStep;
    int steps = 0;
    // The tolerance keeps exact 1/60 s frames at exactly one step each.
    while (accumulator_ + 1e-7 >= step && steps < kMaxStepsPerFrame) {
        StepOnce(PhysicsWorld::kFixedStep);
        accumulator_ -= step;
        ++steps;
    }
    // Still a full step behind after four, so the backlog is dropped and the simulation falls
    // behind the clock instead of trying to catch up. A delta of 0.5 s runs four steps, about
    // 0.067 s, and discards the other 0.433 s.
    if (steps == kMaxStepsPerFrame && accumulator_ >= step) accumulator_ = 0;
    // The tolerance lets a step run up to 1e-7 s early, which can leave a tiny negative remainder.
    accumulator_ = std::max(accumulator_, 0.0);
    lastFrameStepMs_ =
        steps > 0 ? std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count() : 0.0;
}

void PhysicsSystem::Deliver() {
    // Everything is read before anything is called: a callback may switch colliders off.
    triggers_.clear();
    collisions_.clear();
    // The events are stored with Refs, since a callback may destroy a collider that a later event
    // names.
    for (const TriggerEvent& e : world_.triggerEvents())
        triggers_.push_back({UserCollider(world_, e.a), UserCollider(world_, e.b), e.enter});
    for (const CollisionEvent& e : world_.collisionEvents())
        collisions_.push_back({UserCollider(world_, e.a), UserCollider(world_, e.b), e});

    // Sends to the behaviours on self's object, then to those on its body's object if that is a
    // different one, so a body on the same object does not hear the event twice.
    const auto sendTrigger = [](Collider* self, Collider* other, bool enter) {
        const Ref<Collider> otherAlive(other);
        const auto call = [&](Behaviour& b) {
            if (!otherAlive) return;
            if (enter) {
                b.OnTriggerEnter(other);
            } else {
                b.OnTriggerExit(other);
            }
        };
        const char* hook = enter ? "OnTriggerEnter" : "OnTriggerExit";
        GameObject* go = self->gameObject();
        Rigidbody* body = self->attachedRigidbody();
        SendToBehaviours(go, hook, call);
        if (body && body->gameObject() != go && otherAlive) SendToBehaviours(body->gameObject(), hook, call);
    };
    for (const PendingTrigger& t : triggers_) {
        Collider* a = t.a.Get();
        Collider* b = t.b.Get();
        // A collider switched off by an earlier callback of this step reports nothing more.
        if (!a || !b || !a->inWorld() || !b->inWorld()) continue;
        sendTrigger(a, b, t.enter);
        // The first send may have destroyed or switched off either collider, so the Refs are asked
        // again instead of a and b.
        if (t.a && t.b && t.a->inWorld() && t.b->inWorld()) sendTrigger(b, a, t.enter);
    }

    // The sign turns the event towards self: b receives the normal and relative velocity negated,
    // while points and separation stay the same. A normal of (0, 1, 0) for a becomes (0, -1, 0)
    // for b.
    const auto sendCollision = [](Collider* self, Collider* other, const CollisionEvent& e, float sign) {
        Collision collision;
        collision.collider = other;
        collision.thisCollider = self;
        collision.rigidbody = other->attachedRigidbody();
        collision.gameObject = other->gameObject();
        collision.transform = other->transform();
        collision.relativeVelocity = sign * e.relativeVelocity;
        for (int k = 0; k < e.contactCount; ++k)
            collision.contacts.push_back(
                {e.contacts[k].point, sign * e.contacts[k].normal, e.contacts[k].separation, self, other});
        const Ref<Collider> otherAlive(other);
        const auto call = [&](Behaviour& b) {
            if (otherAlive) b.OnCollisionEnter(collision);
        };
        GameObject* go = self->gameObject();
        Rigidbody* body = self->attachedRigidbody();
        SendToBehaviours(go, "OnCollisionEnter", call);
        if (body && body->gameObject() != go && otherAlive)
            SendToBehaviours(body->gameObject(), "OnCollisionEnter", call);
    };
    for (const PendingCollision& c : collisions_) {
        Collider* a = c.a.Get();
        Collider* b = c.b.Get();
        // The trigger callbacks above have already run and may have removed a collider of this
        // pair.
        if (!a || !b || !a->inWorld() || !b->inWorld()) continue;
        sendCollision(a, b, c.event, 1.0f);
        if (c.a && c.b && c.a->inWorld() && c.b->inWorld()) sendCollision(b, a, c.event, -1.0f);
    }
}

}  // namespace engine
