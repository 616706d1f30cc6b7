/*
 * The static calls game code makes, each passed on to the one PhysicsSystem, its world or the
 * CollisionMatrix. Queries first flush queued placements, then ask the world, and turn the
 * collider ids it answers with into Collider pointers. Transforms moved since the last step are
 * not read by a query, so SyncTransforms has to come first when they matter.
 */
#include "engine/physics/physics.h"

#include "engine/physics/physics_local.h"

namespace engine {
namespace {

Collider* UserOf(const PhysicsWorld& world, ColliderId id) {
    // The world's user value is the Collider's address, written when PhysicsSystem created the
    // entry, so the id must still be in the world here.
    return reinterpret_cast<Collider*>(world.Collider(id).user);
}

RaycastHit ToHit(const PhysicsWorld& world, const RayHit& h) {
    return RaycastHit{UserOf(world, h.collider), h.point, h.normal, h.distance};
}

}  // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask) {
    PhysicsSystem& system = PhysicsSystem::Get();
    // Places what was requested since the last step; without this the ray would miss a new
    // collider.
    system.FlushPending();
    RayHit h;
    // On a miss the caller's hit keeps its old contents, so read it only after a true result.
    if (!system.world().Raycast(origin, direction, maxDistance, layerMask, h)) return false;
    hit = ToHit(system.world(), h);
    return true;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, std::uint32_t layerMask) {
    return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            std::uint32_t layerMask) {
    PhysicsSystem& system = PhysicsSystem::Get();
    system.FlushPending();
    std::vector<RayHit> hits;
    system.world().RaycastAll(origin, direction, maxDistance, layerMask, hits);
    std::vector<RaycastHit> out;
    out.reserve(hits.size());
    for (const RayHit& h : hits) out.push_back(ToHit(system.world(), h));
    return out;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask) {
    PhysicsSystem& system = PhysicsSystem::Get();
    system.FlushPending();
    std::vector<ColliderId> ids;
    system.world().OverlapSphere(center, radius, layerMask, ids);
    std::vector<Collider*> out;
    out.reserve(ids.size());
    for (ColliderId id : ids) out.push_back(UserOf(system.world(), id));
    return out;
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    // The matrix stores which layers collide while callers say which to ignore, so the flag is
    // inverted here and again in the getter.
    CollisionMatrix::Instance().SetCollides(layer1, layer2, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    return !CollisionMatrix::Instance().Collides(layer1, layer2);
}

Vector3 Physics::gravity() {
    return PhysicsSystem::Get().world().gravity();
}

void Physics::SetGravity(const Vector3& g) {
    PhysicsSystem::Get().world().SetGravity(g);
}

void Physics::SyncTransforms() {
    PhysicsSystem& system = PhysicsSystem::Get();
    system.FlushPending();
    system.SyncTransforms(true);
    // The sync can queue colliders again, for example after a change of parent or of a body's
    // scale; this second flush places them before the next query.
    system.FlushPending();
}

void Physics::Simulate(float seconds) {
    PhysicsSystem::Get().StepOnce(seconds);
}

std::uint64_t Physics::stepCount() {
    return PhysicsSystem::Get().world().stepCount();
}

double Physics::lastFrameStepMs() {
    return PhysicsSystem::Get().lastFrameStepMs();
}

int Physics::AddFixedStepHook(std::string name, std::function<void()> hook) {
    return PhysicsSystem::Get().AddHook(std::move(name), std::move(hook));
}

void Physics::RemoveFixedStepHook(int handle) {
    PhysicsSystem::Get().RemoveHook(handle);
}

PhysicsWorld& Physics::World() {
    return PhysicsSystem::Get().world();
}

void Physics::ResetForTests() {
    CollisionMatrix::Instance().ResetToDefaults();
    SetGravity({0, -9.81f, 0});
    // Time left over from an earlier test would otherwise bring the next step forward.
    PhysicsSystem::Get().ResetClock();
}

}  // namespace engine
