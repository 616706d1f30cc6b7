/*
 * Keeps the settings of the sphere, box and capsule colliders and turns them into scaled shapes,
 * while PhysicsSystem holds their world entries. A setter that sees a real change ends in
 * SettingsChanged, which asks PhysicsSystem for a new placement while the collider is enabled.
 * OnEnable and OnDisable join and leave the world. Setters accept whatever they are given;
 * ScaledShape is where the settings are checked, and a bad one comes back as false with a reason.
 */
#include "engine/physics/collider.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_local.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// The isfinite test is needed for infinity, which v > 0 alone would let through; NaN, zero and
// negative values fail as well.
bool PositiveSize(float v) {
    return std::isfinite(v) && v > 0;
}
float LargestAbs(const Vector3& v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

bool CenterOk(const Vector3& center, std::string& problem) {
    if (Finite(center)) return true;
    problem = fmt::format("centre ({}, {}, {}) is not finite", center.x, center.y, center.z);
    return false;
}

}  // namespace

// ---- Collider ------------------------------------------------------------------------------------

Collider::~Collider() {
    // Request hands PhysicsSystem raw pointers to this object, so it has to drop them before the
    // memory goes.
    PhysicsSystem::Get().Forget(this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    SettingsChanged();
}

void Collider::SetCenter(const Vector3& center) {
    if (center_ == center) return;
    center_ = center;
    SettingsChanged();
}

// A collider without an object has no parents to search, hence the null check first.
Rigidbody* Collider::attachedRigidbody() const {
    return gameObject() ? GetComponentInParent<Rigidbody>() : nullptr;
}

void Collider::OnEnable() {
    // While this flag is false, edits only change the fields; the request made here then places
    // the collider with whatever they hold by that time.
    registered_ = true;
    PhysicsSystem::Get().Request(this);
}

void Collider::OnDisable() {
    registered_ = false;
    PhysicsSystem::Get().Detach(this);
}

void Collider::SettingsChanged() {
    // Cleared even while disabled, so new settings start with no problem held against them.
    reportedBad_ = false;
    if (registered_) PhysicsSystem::Get().Request(this);
}

// ---- SphereCollider ------------------------------------------------------------------------------

void SphereCollider::SetRadius(float radius) {
    if (radius_ == radius) return;
    radius_ = radius;
    SettingsChanged();
}

void SphereCollider::Apply(const Settings& s) {
    // Written before the setters run, so a request they make already finds the new radius. They
    // signal only if their own value differs; the closing SettingsChanged covers a change of
    // radius alone.
    radius_ = s.radius;
    SetCenter(s.center);
    SetIsTrigger(s.isTrigger);
    SettingsChanged();
}

bool SphereCollider::ScaledShape(const Vector3& lossyScale, ShapeSpec& shape, std::string& problem) const {
    if (!PositiveSize(radius_)) {
        problem = fmt::format("radius {} is not a positive size", radius_);
        return false;
    }
    if (!CenterOk(center(), problem)) return false;
    // Starts from a blank spec so that no field of an earlier shape lingers. The failure paths
    // above return before this and leave shape as it was.
    shape = ShapeSpec{};
    shape.kind = ShapeKind::Sphere;
    // A sphere cannot stretch, so the largest scale wins, taken without sign for mirrored objects:
    // radius 0.5 at scale (1, -3, 2) gives 1.5.
    shape.radius = radius_ * LargestAbs(lossyScale);
    return true;
}

// ---- BoxCollider ---------------------------------------------------------------------------------

void BoxCollider::SetSize(const Vector3& size) {
    if (size_ == size) return;
    size_ = size;
    SettingsChanged();
}

void BoxCollider::Apply(const Settings& s) {
    size_ = s.size;
    SetCenter(s.center);
    SetIsTrigger(s.isTrigger);
    SettingsChanged();
}

bool BoxCollider::ScaledShape(const Vector3& lossyScale, ShapeSpec& shape, std::string& problem) const {
    if (!PositiveSize(size_.x) || !PositiveSize(size_.y) || !PositiveSize(size_.z)) {
        problem = fmt::format("size ({}, {}, {}) is not a positive size", size_.x, size_.y, size_.z);
        return false;
    }
    if (!CenterOk(center(), problem)) return false;
    shape = ShapeSpec{};
    shape.kind = ShapeKind::Box;
    // Each side is halved and scaled on its own axis: size (2, 1, 1) at scale (1, -4, 1) gives
    // half extents (1, 2, 0.5).
    shape.halfExtents = 0.5f * size_ * glm::abs(lossyScale);
    return true;
}

// ---- CapsuleCollider -----------------------------------------------------------------------------

void CapsuleCollider::SetRadius(float radius) {
    if (radius_ == radius) return;
    radius_ = radius;
    SettingsChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (height_ == height) return;
    height_ = height;
    SettingsChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    if (direction_ == axis) return;
    direction_ = axis;
    SettingsChanged();
}

void CapsuleCollider::Apply(const Settings& s) {
    radius_ = s.radius;
    height_ = s.height;
    direction_ = s.direction;
    SetCenter(s.center);
    SetIsTrigger(s.isTrigger);
    SettingsChanged();
}

bool CapsuleCollider::ScaledShape(const Vector3& lossyScale, ShapeSpec& shape, std::string& problem) const {
    if (!PositiveSize(radius_) || !PositiveSize(height_)) {
        problem = fmt::format("radius {} and height {} are not both positive sizes", radius_, height_);
        return false;
    }
    // The direction indexes a three-component vector below, so other values must be turned away
    // first.
    if (direction_ < 0 || direction_ > 2) {
        problem = fmt::format("direction {} is not an axis (0, 1 or 2)", direction_);
        return false;
    }
    if (!CenterOk(center(), problem)) return false;
    const Vector3 s = glm::abs(lossyScale);
    const float along = s[direction_];
    // The remainder wraps round to the two other axes: direction 1 looks at 2 and 0. The round
    // cross-section takes the larger scale.
    const float across = std::max(s[(direction_ + 1) % 3], s[(direction_ + 2) % 3]);
    shape = ShapeSpec{};
    shape.kind = ShapeKind::Capsule;
    shape.radius = radius_ * across;
    // The height includes both caps and cannot fall below two radii: radius 0.5 and height 2 along
    // y at scale (3, 1, 1) give radius 1.5 and height 3, a sphere.
    shape.height = std::max(height_ * along, 2.0f * shape.radius);
    shape.axis = direction_;
    return true;
}

}  // namespace engine
