// The doll's physics at scale: one world built twice in one run, once through the engine (game
// objects with colliders, bodies and joints, stepped by the frame, queried with Physics) and once
// directly in Bullet with the same objects (the floor). Both have a 15-body ragdoll with servo
// joints and N ball triggers on its parts, a blade trigger sweeping through them, and 50 ray
// casts a frame against the balls. The two worlds take turns in blocks of frames, so both meet
// the same machine load. Prints milliseconds per frame (median, p95) and the ratio of the medians.
//
//   bench_physics [frames] [balls] [engine|bullet]
//   (default 400 measured frames; balls: one count instead of all; the last: run only that world,
//   for profiling)
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/core/game_layers.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

// ---- the world both builds share ------------------------------------------------------------------

struct PartSpec {
    // World position of the part at rest. Parts start without rotation, so subtracting this from
    // another world point gives a point in the part's own frame.
    Vector3 center;
    int axis;  // capsule axis 0/1/2
    // halfSegment leaves out the round caps, so a capsule is 2 * (halfSegment + radius) long: the
    // pelvis is 2 * (0.08 + 0.12) = 0.40 long.
    float radius, halfSegment, mass;
    // The parent must stand earlier in the list, because both worlds look up its body while they
    // are still adding parts.
    int parent;      // −1: hangs from the world
    Vector3 anchor;  // world
};

// Returns 15 parts: three for the trunk, then two arms and two legs of three parts each. The
// position in the list is the part's index throughout the benchmark.
std::vector<PartSpec> Doll() {
    const float z = 3.3f;
    std::vector<PartSpec> parts = {
        {{0, 1.00f, z}, 0, 0.12f, 0.08f, 10, -1, {0, 1.00f, z}},  // pelvis
        {{0, 1.30f, z}, 1, 0.13f, 0.10f, 12, 0, {0, 1.12f, z}},   // chest
        {{0, 1.62f, z}, 1, 0.10f, 0.02f, 5, 1, {0, 1.50f, z}},    // head
    };
    for (const float side : {-1.0f, 1.0f}) {
        // Index of the limb's first part, taken before it is added, so the next two can name their
        // parents as base and base + 1. The arms start at 3 and 6, the legs at 9 and 12.
        const int base = static_cast<int>(parts.size());
        parts.push_back({{0.32f * side, 1.40f, z}, 0, 0.050f, 0.09f, 2.5f, 1, {0.18f * side, 1.40f, z}});
        parts.push_back({{0.60f * side, 1.40f, z}, 0, 0.045f, 0.09f, 1.5f, base, {0.46f * side, 1.40f, z}});
        parts.push_back({{0.80f * side, 1.40f, z}, 0, 0.040f, 0.02f, 0.5f, base + 1, {0.73f * side, 1.40f, z}});
    }
    for (const float side : {-1.0f, 1.0f}) {
        const int base = static_cast<int>(parts.size());
        parts.push_back({{0.10f * side, 0.70f, z}, 1, 0.070f, 0.14f, 8, 0, {0.10f * side, 0.92f, z}});
        parts.push_back({{0.10f * side, 0.30f, z}, 1, 0.055f, 0.14f, 4, base, {0.10f * side, 0.50f, z}});
        // The foot's lowest point is 0.06 - 0.04 = 0.02 above the floor, whose top lies at y = 0
        // in both worlds.
        parts.push_back({{0.10f * side, 0.06f, z - 0.06f}, 2, 0.040f, 0.06f, 1, base + 1, {0.10f * side, 0.10f, z}});
    }
    return parts;
}

// Capsule surface: the side of the cylinder plus one whole sphere for the two caps. For the pelvis
// that is 0.121 + 0.181 = 0.302.
float Area(const PartSpec& p) {
    constexpr float kPi = 3.14159265f;
    return 2 * kPi * p.radius * 2 * p.halfSegment + 4 * kPi * p.radius * p.radius;
}

struct BallSpec {
    int part;
    Vector3 local;  // from the part's centre
};

// Balls spread over the parts' surfaces in proportion to their areas, a little proud of them.
std::vector<BallSpec> Balls(const std::vector<PartSpec>& parts, int n, float& ballRadius) {
    float total = 0;
    for (const PartSpec& p : parts) total += Area(p);
    // The radius follows the area per ball, so four times the balls halves it. With about 1.96 of
    // total area, 2,000 balls get about 0.019 and 24,000 about 0.0054. The balls' discs together
    // come to 0.36 * pi = 1.13 times the surface.
    ballRadius = 0.6f * std::sqrt(total / static_cast<float>(n));
    // A fixed seed makes the layout for a given n repeatable from run to run.
    Random::InitState(1234);
    std::vector<BallSpec> balls;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const PartSpec& p = parts[k];
        // The last part takes the remainder instead of its own rounded share, so the rounding of
        // the other parts does not change the total.
        const int count = k + 1 == parts.size() ? n - static_cast<int>(balls.size())
                                                : static_cast<int>(std::lround(n * Area(p) / total));
        for (int i = 0; i < count; ++i) {
            Vector3 dir(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f));
            // A vector this short has no usable direction, and normalising it would divide by
            // almost zero.
            if (glm::length(dir) < 1e-3f) dir = Vector3(0, 0, -1);
            dir = glm::normalize(dir);
            Vector3 along(0);
            along[p.axis] = Random::Range(-p.halfSegment, p.halfSegment);
            // Shrinking the component along the axis turns most directions sideways, so balls
            // gather round the capsule's side instead of its ends. The second normalise is needed
            // to keep the distance in the next step exact.
            dir[p.axis] *= 0.3f;
            dir = glm::normalize(dir);
            // The centre sits half a ball radius beyond the capsule radius, measured from a point
            // on the axis segment, so the ball is partly sunk into the part.
            balls.push_back({static_cast<int>(k), along + dir * (p.radius + 0.5f * ballRadius)});
        }
    }
    return balls;
}

const Vector3 kCamera(0, 1.3f, 0);
constexpr int kRays = 50;
// Half extents, as Bullet's box takes them; the engine's box takes full sizes, so EngineWorld
// doubles them.
constexpr float kBladeHalf[3] = {0.025f, 0.4f, 0.15f};

Vector3 BladeAt(int frame) {
    // The pose depends on the frame number alone, so both worlds see the same path. The sideways
    // speed peaks at 0.7 * 3.1 = 2.17 per second, or 0.036 a frame, which is less than the blade's
    // thickness of 0.05.
    const float t = static_cast<float>(frame) / 60.0f;
    return {0.7f * std::sin(t * 3.1f), 1.0f + 0.45f * std::sin(t * 0.9f), 3.3f};
}

// Every frame one body is pushed somewhere off its centre, so the doll never settles.
void Push(int frame, const std::vector<PartSpec>& parts, int& body, Vector3& force, Vector3& point) {
    // The push goes round the parts in turn, so with 15 parts a given body is pushed once in 15
    // frames.
    body = frame % static_cast<int>(parts.size());
    force = 40.0f * Vector3(std::sin(frame * 0.1f), 0.2f, std::cos(frame * 0.13f));
    // The point comes from the rest position, not from where the body is now, so both worlds get
    // identical input even after their bodies have drifted apart.
    point = parts[body].center + Vector3(0.03f, 0.02f, -0.02f);
}

// Ray targets: the balls' rest positions with a little scatter, the same list for both worlds.
std::vector<Vector3> RayTargets(const std::vector<PartSpec>& parts, const std::vector<BallSpec>& balls) {
    // Both world constructors call this function, and seeding here gives the second call the same
    // numbers as the first.
    Random::InitState(99);
    std::vector<Vector3> targets;
    for (int i = 0; i < 4096; ++i) {
        // Picking balls instead of parts puts more rays where there are more balls.
        const BallSpec& b = balls[Random::Range(0, static_cast<int>(balls.size()))];
        targets.push_back(parts[b.part].center + b.local +
                          Vector3(Random::Range(-0.02f, 0.02f), Random::Range(-0.02f, 0.02f), 0));
    }
    return targets;
}

struct Result {
    double median = 0, p95 = 0;
};

// Takes a copy because it sorts. The list must not be empty. With 400 samples the median is the
// element at index 200 and p95 the one at index 380.
Result Summarise(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 95 / 100)]};
}

// ---- through the engine -------------------------------------------------------------------------

struct EnterCounter : Behaviour {
    // Points at the counter inside the world that created the blade, so that world must stay at
    // its address while the blade exists.
    long* count;
    explicit EnterCounter(long* c) : count(c) {}
    bool wantsUpdate() const override { return false; }
    void OnTriggerEnter(Collider*) override { ++*count; }
};

// Builds on the engine's global scene, time and physics state, which its constructor resets, so
// two of these must not be alive together. Calls to Frame should use consecutive numbers, as for
// BulletWorld, to keep the two comparable.
class EngineWorld {
public:
    EngineWorld(const std::vector<PartSpec>& parts, const std::vector<BallSpec>& balls, float ballRadius)
        : parts_(parts), targets_(RayTargets(parts, balls)) {
        Scene::ResetForTests();
        Time::Reset();
        RegisterGameLayers();
        Physics::ResetForTests();
        GameObject* floor = GameObject::Create("floor");
        floor->SetLayer(GameLayer::Floor);
        floor->transform()->SetPosition({0, -0.5f, 3});
        // A full size of 1 centred at y = -0.5 puts the top of the floor at y = 0.
        floor->AddComponent<BoxCollider>().SetSize({20, 1, 20});
        for (const PartSpec& p : parts) {
            GameObject* go = GameObject::Create("part");
            go->SetLayer(GameLayer::Ragdoll);
            go->transform()->SetPosition(p.center);
            auto& capsule = go->AddComponent<CapsuleCollider>();
            capsule.SetRadius(p.radius);
            // The height here includes both caps, while Bullet's capsule takes the segment alone:
            // 0.40 here and 0.16 there for the same pelvis.
            capsule.SetHeight(2 * (p.halfSegment + p.radius));
            capsule.SetDirection(p.axis);
            auto& body = go->AddComponent<Rigidbody>();
            body.SetMass(p.mass);
            auto& joint = go->AddComponent<ConfigurableJoint>();
            // Works during the loop because parents come first in the list, so their bodies are
            // already stored. A parent of -1 leaves the joint without a connected body.
            joint.SetConnectedBody(p.parent >= 0 ? bodies_[p.parent] : nullptr);
            joint.SetAnchor(p.anchor - p.center);
            joint.SetAngularLimits({-45, -30, -45}, {45, 30, 45});
            // The limit grows with the mass, 400 for the 10 kg pelvis and 20 for a hand.
            // BulletWorld gives its motors the same figure, and the two must be changed together.
            joint.SetMotor(true, 40 * p.mass);
            // Kept in part order, so an index from Push or BallSpec::part finds the right body.
            bodies_.push_back(&body);
        }
        for (const BallSpec& b : balls) {
            // Being a child of the part's transform makes the ball follow the body; its position
            // is therefore given from the part's centre.
            GameObject* go = GameObject::Create("ball", bodies_[b.part]->transform());
            go->SetLayer(GameLayer::Skin);
            go->transform()->SetLocalPosition(b.local);
            auto& sphere = go->AddComponent<SphereCollider>();
            sphere.SetRadius(ballRadius);
            sphere.SetIsTrigger(true);
        }
        blade_ = GameObject::Create("blade");
        blade_->SetLayer(GameLayer::Weapon);
        blade_->transform()->SetPosition(BladeAt(0));
        auto& box = blade_->AddComponent<BoxCollider>();
        box.SetSize(2.0f * Vector3(kBladeHalf[0], kBladeHalf[1], kBladeHalf[2]));
        box.SetIsTrigger(true);
        blade_->AddComponent<EnterCounter>(&enters);
    }
    // Clears the scene so that the objects of one ball count are gone before the next count is
    // measured.
    ~EngineWorld() { Scene::ResetForTests(); }

    // One game frame: the blade moves, a body is pushed, the frame runs its physics step, and
    // 50 rays look for balls.
    void Frame(int frame) {
        // Blade and push come before the step, so the step already works with this frame's input;
        // the rays come after it and see the result.
        blade_->transform()->SetPosition(BladeAt(frame));
        int k;
        Vector3 force, point;
        Push(frame, parts_, k, force, point);
        bodies_[k]->AddForceAtPosition(force, point);
        Scene::Current().RunFrame(Time::fixedDeltaTime);
        for (int r = 0; r < kRays; ++r) {
            RaycastHit hit;
            // The 4,096 targets last about 82 frames before they repeat. Both worlds advance by 50
            // a frame, so the same frame number casts at the same targets in each.
            const Vector3 target = targets_[next_++ % targets_.size()];
            if (Physics::Raycast(Ray{kCamera, glm::normalize(target - kCamera)}, hit, 50, skin_)) ++rayHits;
        }
    }

    long rayHits = 0, enters = 0;

private:
    // A reference, not a copy: the caller's list must outlive the world.
    const std::vector<PartSpec>& parts_;
    const std::vector<Vector3> targets_;
    const std::uint32_t skin_ = LayerMask::GetMask({"Skin"});
    std::vector<Rigidbody*> bodies_;
    GameObject* blade_ = nullptr;
    std::size_t next_ = 0;
};

// ---- directly in Bullet (the floor) ------------------------------------------------------------

// Collision groups as the engine files them: one bit per layer.
const int kRagdollBit = 1 << GameLayer::Ragdoll, kSkinBit = 1 << GameLayer::Skin, kFloorBit = 1 << GameLayer::Floor;
const int kWeaponBit = 1 << GameLayer::Weapon;
// Ray casts file as a group of their own, with the layer as the mask; Bullet tests both ways.
const int kQueryBit = 1 << 30;

btVector3 Bt(const Vector3& v) {
    return {v.x, v.y, v.z};
}

// Closest ball on the ray: Bullet's candidates (child index kept), each re-tested exactly,
// with 3 cm of slack on the fraction so that Bullet's approximate answers near the best still come in.
struct ExactClosestBall : btCollisionWorld::RayResultCallback {
    // dir must have unit length, since distances along the ray are read straight from dot products
    // with it. best is such a distance, and -1 means that no ball has been hit yet.
    btVector3 from, dir;
    float length;
    float best = -1;
    ExactClosestBall(const btVector3& f, const btVector3& d, float len) : from(f), dir(d), length(len) {
        m_collisionFilterGroup = kQueryBit;
        // Limiting the mask to the balls' layer also makes the cast to a compound shape below
        // valid, as the followers are the objects filed under that bit.
        m_collisionFilterMask = kSkinBit;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
        const auto* compound = static_cast<const btCompoundShape*>(r.m_collisionObject->getCollisionShape());
        // For a compound shape Bullet reports the child's index in the triangle field.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        if (child >= 0 && child < compound->getNumChildShapes()) {
            const btVector3 c =
                r.m_collisionObject->getWorldTransform() * compound->getChildTransform(child).getOrigin();
            const float radius = static_cast<const btSphereShape*>(compound->getChildShape(child))->getRadius();
            const btVector3 m = from - c;
            const float b = m.dot(dir);
            // Half the chord squared comes from the ray's offset from the centre, not from m² -
            // b². Those two are near 11 at this range, while a small ball's radius squared is
            // about 0.00003, so their difference would lose most of its digits in float.
            const btVector3 perpendicular = m - b * dir;
            const float disc = radius * radius - perpendicular.length2();
            // Accepts a ball if the ray starts outside it, it lies ahead, and the ray reaches it.
            // For a ball of radius 0.02 at 3.3 ahead, passed 0.012 off centre, disc is 0.000256
            // and t is 3.3 - 0.016 = 3.284.
            if (m.length2() >= radius * radius && b <= 0 && disc >= 0) {
                const float t = -b - std::sqrt(disc);
                if (best < 0 || t < best) best = t;
            }
        }
        const float slack = 0.03f / length;
        // Bullet drops candidates beyond this fraction. A best of 3.284 on a ray of 50 gives
        // 0.0657 + 0.0006. While no candidate has passed the exact test it stays at 1, so a
        // rejected one does not hide the balls behind it.
        m_closestHitFraction = best < 0 ? btScalar(1) : std::min(btScalar(1), best / length + slack);
        return m_closestHitFraction;
    }
};

// Trigger contacts of the blade: points with negative distance, per ball and body.
struct BladeContacts : btCollisionWorld::ContactResultCallback {
    // Appended to and not cleared here. One ball can appear several times, once per contact point;
    // Frame sorts that out.
    std::vector<std::pair<const btCollisionObject*, int>>* touched;
    explicit BladeContacts(std::vector<std::pair<const btCollisionObject*, int>>* out) : touched(out) {
        // The contact test uses these bits, not the ones the blade was added with. The parts and
        // followers carry the weapon bit in their masks and so pass; the floor does not.
        m_collisionFilterGroup = kWeaponBit;
        m_collisionFilterMask = kSkinBit | kRagdollBit;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int indexA,
                             const btCollisionObjectWrapper* b, int, int indexB) override {
        // Bullet also reports points that are close but still apart, and these are not overlaps.
        if (cp.getDistance() >= 0) return 0;
        // The order is the algorithm's: the blade may be either side.
        const bool bladeIsA = a->getCollisionObject()->getUserIndex() == 1;
        // For a follower the stored index is the child within its compound, which Frame turns into
        // a ball number.
        touched->emplace_back(bladeIsA ? b->getCollisionObject() : a->getCollisionObject(), bladeIsA ? indexB : indexA);
        return 0;
    }
};

// Owns its shapes, bodies and joints, and the Bullet world refers to them by raw pointer. Frame
// numbers must rise by one from 0, because blade enters are found by comparing stamps with the
// previous frame.
class BulletWorld {
public:
    BulletWorld(const std::vector<PartSpec>& parts, const std::vector<BallSpec>& balls, float ballRadius)
        : parts_(parts),
          targets_(RayTargets(parts, balls)),
          dispatcher_(&config_),
          world_(&dispatcher_, &broadphase_, &solver_, &config_),
          floorShape_(btVector3(10, 0.5f, 10)),
          ballShape_(ballRadius),
          bladeShape_(btVector3(kBladeHalf[0], kBladeHalf[1], kBladeHalf[2])),
          ballOf_(parts.size()),
          ballSeen_(balls.size(), -2),
          bodySeen_(parts.size(), -2) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        // Sorts the overlapping pairs before they are handled, so that the order of contacts, and
        // with it the result, can be repeated.
        world_.getDispatchInfo().m_deterministicOverlappingPairs = true;
        floor_.setCollisionShape(&floorShape_);
        floor_.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 3)));
        floor_.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world_.addCollisionObject(&floor_, kFloorBit, kRagdollBit);

        for (const PartSpec& p : parts) {
            std::unique_ptr<btCollisionShape> shape;
            // The axis must be 0, 1 or 2; another value would leave the shape null for the inertia
            // call below.
            if (p.axis == 0) shape = std::make_unique<btCapsuleShapeX>(p.radius, 2 * p.halfSegment);
            if (p.axis == 1) shape = std::make_unique<btCapsuleShape>(p.radius, 2 * p.halfSegment);
            if (p.axis == 2) shape = std::make_unique<btCapsuleShapeZ>(p.radius, 2 * p.halfSegment);
            btVector3 inertia;
            shape->calculateLocalInertia(p.mass, inertia);
            auto body = std::make_unique<btRigidBody>(
                btRigidBody::btRigidBodyConstructionInfo(p.mass, nullptr, shape.get(), inertia));
            body->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(p.center)));
            // Bullet scales the spin by (1 - damping) to the power of the step length, so this
            // value gives a decay of exp(-0.05 * t): about 5% a second whatever the step.
            body->setDamping(0, 1 - std::exp(-0.05f));
            body->setActivationState(DISABLE_DEACTIVATION);  // servo targets do not wake a sleeping body
            // The skin bit is absent, so parts do not collide with balls. The weapon bit is there
            // for the blade's contact test; the step makes no such pair because the blade's own
            // mask is empty.
            world_.addRigidBody(body.get(), kRagdollBit, kRagdollBit | kFloorBit | kWeaponBit);
            const btTransform frameB(btQuaternion::getIdentity(), Bt(p.anchor - p.center));
            std::unique_ptr<btGeneric6DofSpring2Constraint> joint;
            if (p.parent < 0) {
                joint = std::make_unique<btGeneric6DofSpring2Constraint>(*body, frameB);
            } else {
                const btTransform frameA(btQuaternion::getIdentity(), Bt(p.anchor - parts[p.parent].center));
                joint = std::make_unique<btGeneric6DofSpring2Constraint>(*bodies_[p.parent], *body, frameA, frameB);
            }
            // Equal lower and upper limits lock the three linear axes, so the parts stay pinned
            // together at the anchor.
            joint->setLinearLowerLimit(btVector3(0, 0, 0));
            joint->setLinearUpperLimit(btVector3(0, 0, 0));
            const float d2r = 3.14159265f / 180;
            joint->setAngularLowerLimit(btVector3(-45, -30, -45) * d2r);
            joint->setAngularUpperLimit(btVector3(45, 30, 45) * d2r);
            // Axes 3 to 5 are the joint's rotations. Each servo drives back to angle 0, the rest
            // pose, at up to 20 radians a second within its force limit.
            for (int i = 3; i < 6; ++i) {
                joint->enableMotor(i, true);
                joint->setServo(i, true);
                joint->setTargetVelocity(i, 20);
                joint->setMaxMotorForce(i, 40 * p.mass);
                joint->setServoTarget(i, 0);
            }
            // The flag turns off collisions between the two linked parts, which overlap at rest:
            // the chest reaches down to 1.07 while the pelvis reaches up to 1.12.
            world_.addConstraint(joint.get(), true);
            // Moving the pointers leaves the objects where they are on the heap, so the raw
            // pointers held by the body, the joint and the world stay valid as the vectors grow.
            shapes_.push_back(std::move(shape));
            bodies_.push_back(std::move(body));
            joints_.push_back(std::move(joint));
        }

        // One compound per part, following it: the balls are its children.
        for (std::size_t k = 0; k < parts.size(); ++k) {
            // The flag gives the compound a tree over its children, so a ray or the blade does not
            // have to be tested against all the balls of a part.
            compounds_.push_back(std::make_unique<btCompoundShape>(true));
            auto follower = std::make_unique<btCollisionObject>();
            follower->setCollisionShape(compounds_.back().get());
            follower->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                        btCollisionObject::CF_NO_CONTACT_RESPONSE);
            follower->setActivationState(DISABLE_DEACTIVATION);
            // Names the part for the lookup in Frame. The first user index is left alone because
            // the value 1 there marks the blade.
            follower->setUserIndex2(static_cast<int>(k));
            followers_.push_back(std::move(follower));
        }
        for (std::size_t i = 0; i < balls.size(); ++i) {
            compounds_[balls[i].part]->addChildShape(btTransform(btQuaternion::getIdentity(), Bt(balls[i].local)),
                                                     &ballShape_);
            // Filled in the same order as the compound's children, so child c of part k is ball
            // ballOf_[k][c]. With 2,000 balls the pelvis has balls 0 to 307, and child 0 of the
            // chest is ball 308.
            ballOf_[balls[i].part].push_back(static_cast<int>(i));
        }
        // Followers join the world after their compounds are full, so the broadphase gets boxes
        // that cover all the balls.
        for (std::size_t k = 0; k < parts.size(); ++k) {
            followers_[k]->setWorldTransform(bodies_[k]->getWorldTransform());
            // Balls meet only the blade, which asks for them itself (a contact test), and ray
            // casts; the blade's own mask is empty, so the step makes no pairs with them.
            world_.addCollisionObject(followers_[k].get(), kSkinBit, kWeaponBit | kQueryBit);
        }
        blade_.setCollisionShape(&bladeShape_);
        blade_.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        blade_.setActivationState(DISABLE_DEACTIVATION);
        blade_.setUserIndex(1);
        world_.addCollisionObject(&blade_, kWeaponBit, 0);
    }

    ~BulletWorld() {
        // Joints go before the bodies they refer to. All removals must happen here, because the
        // members declared after world_ are destroyed before it and would leave it with dangling
        // pointers.
        for (auto& j : joints_) world_.removeConstraint(j.get());
        for (auto& b : bodies_) world_.removeRigidBody(b.get());
        for (auto& f : followers_) world_.removeCollisionObject(f.get());
        world_.removeCollisionObject(&blade_);
        world_.removeCollisionObject(&floor_);
    }

    void Frame(int frame) {
        blade_.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(BladeAt(frame))));
        world_.updateSingleAabb(&blade_);
        int k;
        Vector3 force, point;
        Push(frame, parts_, k, force, point);
        // Bullet wants the lever arm from the centre of mass, not a world point.
        bodies_[k]->applyForce(Bt(force), Bt(point) - bodies_[k]->getCenterOfMassPosition());
        bodies_[k]->activate();

        // Zero substeps makes Bullet take one step of exactly the given length, with no time
        // carried over or interpolated.
        world_.stepSimulation(1.0f / 60.0f, 0, 1.0f / 60.0f);
        for (std::size_t p = 0; p < parts_.size(); ++p) {
            // Followers are moved after the step and before the queries, so the blade and the rays
            // meet the balls where the parts are now. Without the box update the broadphase would
            // still search at the old places.
            followers_[p]->setWorldTransform(bodies_[p]->getWorldTransform());
            world_.updateSingleAabb(followers_[p].get());
        }
        // Enter = in this step's overlap set and not in the last one (a per-ball "last seen" stamp).
        touched_.clear();
        BladeContacts contacts(&touched_);
        world_.contactTest(&blade_, contacts);
        for (const auto& [object, child] : touched_) {
            long* seen = nullptr;
            // The parts are rigid bodies and the followers plain collision objects, which tells a
            // hit on a part from a hit on a ball.
            if (object->getInternalType() == btCollisionObject::CO_RIGID_BODY) {
                const auto it =
                    std::find_if(bodies_.begin(), bodies_.end(), [o = object](const auto& b) { return b.get() == o; });
                seen = &bodySeen_[static_cast<std::size_t>(it - bodies_.begin())];
            } else {
                const auto& list = ballOf_[static_cast<std::size_t>(object->getUserIndex2())];
                if (child < 0 || child >= static_cast<int>(list.size())) continue;
                seen = &ballSeen_[static_cast<std::size_t>(list[static_cast<std::size_t>(child)])];
            }
            // A ball touched in frames 10, 11 and 13 counts twice: at 10 and at 13, where its
            // stamp is 11 and not 12. Further contact points within one frame find the stamp equal
            // to the frame and add nothing.
            if (*seen != frame) enters += *seen != frame - 1;
            *seen = frame;
        }
        for (int r = 0; r < kRays; ++r) {
            const Vector3 target = targets_[next_++ % targets_.size()];
            const btVector3 dir = Bt(glm::normalize(target - kCamera));
            // The length given here must match the end point of the cast below, since the callback
            // turns distances into fractions with it.
            ExactClosestBall ray(Bt(kCamera), dir, 50);
            world_.rayTest(Bt(kCamera), Bt(kCamera) + dir * 50, ray);
            if (ray.best >= 0) ++rayHits;
        }
    }

    long rayHits = 0, enters = 0;

private:
    const std::vector<PartSpec>& parts_;
    const std::vector<Vector3> targets_;
    // The order matters: world_ is built from pointers to the four members before it, and they
    // must also outlive it.
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    btBoxShape floorShape_;
    btCollisionObject floor_;
    btSphereShape ballShape_;
    btBoxShape bladeShape_;
    btCollisionObject blade_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::vector<std::unique_ptr<btGeneric6DofSpring2Constraint>> joints_;
    std::vector<std::unique_ptr<btCompoundShape>> compounds_;
    std::vector<std::unique_ptr<btCollisionObject>> followers_;
    std::vector<std::vector<int>> ballOf_;
    // Frame of the last touch. They start at -2 because -1 would look like a touch just before
    // frame 0 and hide an enter in that frame.
    std::vector<long> ballSeen_, bodySeen_;
    std::vector<std::pair<const btCollisionObject*, int>> touched_;
    std::size_t next_ = 0;
};

// Works for either world through its Frame method. The time covers the whole frame: blade, push,
// step and ray casts.
template <typename World>
double TimeFrame(World& world, int frame) {
    const auto start = Clock::now();
    world.Frame(frame);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number reads as 0 and becomes 20, so Summarise gets samples whatever is
    // passed.
    const int frames = argc > 1 ? std::max(20, std::atoi(argv[1])) : 400;
    const int warmup = 60;
    const std::vector<PartSpec> parts = Doll();
    std::printf(
        "Doll physics per frame: 15 bodies with servo joints, N ball triggers, a sweeping blade trigger,\n"
        "%d ray casts against the balls; %d frames measured after %d.\n\n",
        kRays, frames, warmup);
    std::printf("%8s | %23s | %23s | %13s | %s\n", "balls", "engine ms (median, p95)", "Bullet ms (median, p95)",
                "ratio (median)", "ray hits, blade enters (engine / Bullet)");
    std::vector<int> counts = {1500, 2000, 6000, 24000};
    if (argc > 2) counts = {std::max(15, std::atoi(argv[2]))};
    for (const int n : counts) {
        float ballRadius = 0;
        const std::vector<BallSpec> balls = Balls(parts, n, ballRadius);
        const std::string only = argc > 3 ? argv[3] : "";
        if (!only.empty()) {
            std::vector<double> ms;
            // Any word other than "engine" runs the Bullet world, and the word itself is printed
            // as the label.
            if (only == "engine") {
                EngineWorld world(parts, balls, ballRadius);
                for (int frame = 0; frame < warmup + frames; ++frame) ms.push_back(TimeFrame(world, frame));
            } else {
                BulletWorld world(parts, balls, ballRadius);
                for (int frame = 0; frame < warmup + frames; ++frame) ms.push_back(TimeFrame(world, frame));
            }
            ms.erase(ms.begin(), ms.begin() + warmup);
            const Result r = Summarise(ms);
            std::printf("%8d | %s only: %.3f ms median, %.3f p95\n", n, only.c_str(), r.median, r.p95);
            continue;
        }
        // Both worlds exist side by side through the run; the direct one keeps its state in its
        // own members, so the engine's global resets do not touch it.
        BulletWorld raw(parts, balls, ballRadius);
        EngineWorld ours(parts, balls, ballRadius);
        // The worlds take turns in blocks of frames: both meet the same machine load over the
        // run, and each keeps its caches warm within a block (as a game frame would).
        constexpr int kBlock = 20;
        std::vector<double> rawMs, oursMs;
        // Both worlds run frames 0 to 19, then 20 to 39 and so on, so each still sees an unbroken
        // sequence. The last block may be shorter: 110 frames end with 100 to 109.
        for (int start = 0; start < warmup + frames; start += kBlock) {
            const int end = std::min(start + kBlock, warmup + frames);
            for (int frame = start; frame < end; ++frame) {
                const double ms = TimeFrame(raw, frame);
                if (frame >= warmup) rawMs.push_back(ms);
            }
            for (int frame = start; frame < end; ++frame) {
                const double ms = TimeFrame(ours, frame);
                if (frame >= warmup) oursMs.push_back(ms);
            }
        }
        const Result a = Summarise(oursMs), b = Summarise(rawMs);
        // A ratio above 1 means the engine is slower: 3.0 ms against 2.0 ms prints 1.50. The hit
        // and enter counts include the warm-up frames; close pairs show that both worlds did
        // comparable work.
        std::printf("%8d | %10.3f  %10.3f | %10.3f  %10.3f | %13.2f | %ld / %ld, %ld / %ld\n", n, a.median, a.p95,
                    b.median, b.p95, a.median / b.median, ours.rayHits, raw.rayHits, ours.enters, raw.enters);
        std::fflush(stdout);
    }
    return 0;
}
