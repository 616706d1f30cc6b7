// Colliders: a sphere, box or capsule on a game object, solid or a trigger. A collider joins the
// physics world while it is enabled on an active object and leaves it when either stops, so a
// disabled collider or an inactive object is never hit and reports nothing.
//
// Where a collider lives in the world (game code never sees this):
// - a solid collider on an object with a Rigidbody is part of that body;
// - a sphere trigger without a Rigidbody of its own joins the ball group of its parent: all such
//   balls under one parent share one compound in Bullet, which keeps thousands of them cheap, and
//   each is still hit and reported as its own SphereCollider; a ball moved under another parent
//   leaves the group;
// - any other collider follows its object's transform on its own (kinematic).
// Transforms are read before each physics step and after it (objects under moving bodies).
#pragma once

#include <cstdint>
#include <string>

#include "engine/physics/geometry.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/component.h"

namespace engine {

class Rigidbody;
class PhysicsSystem;

class Collider : public Behaviour {
public:
    ~Collider() override;

    /// A trigger reports OnTriggerEnter/Exit and never pushes anything.
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);

    /// The collider's centre in its object's local space (scaled with it).
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center);

    /// The Rigidbody on this object or the nearest one above it (events also reach its object).
    Rigidbody* attachedRigidbody() const;

    /// Whether the physics world holds this collider now (false while disabled, inactive or
    /// rejected for a bad size).
    bool inWorld() const { return worldId_ != kNoId; }

    bool wantsUpdate() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

    /// The shape with the given lossy scale of its object applied. False, with the reason in
    /// problem, when the settings are unusable (a non-positive or non-finite size).
    virtual bool ScaledShape(const Vector3& lossyScale, ShapeSpec& shape, std::string& problem) const = 0;

protected:
    Collider() = default;
    /// A setting changed: the world entry is rebuilt before the next step or query.
    void SettingsChanged();

private:
    friend class PhysicsSystem;
    enum class Slot : std::uint8_t { None, Loose, Body, Ball };

    bool isTrigger_ = false;
    Vector3 center_{0};

    // Kept by PhysicsSystem.
    ColliderId worldId_ = kNoId;
    Slot slot_ = Slot::None;
    std::uint32_t group_ = kNoId;      // ball group index (Slot::Ball)
    std::uint32_t listIndex_ = kNoId;  // place in the group's members or the loose list
    std::uint64_t seenStamp_ = 0;      // transform change stamp last pushed
    Transform* seenParent_ = nullptr;
    int seenLayer_ = -1;
    Rigidbody* body_ = nullptr;  // Slot::Body
    bool registered_ = false;    // enabled on an active object
    bool pending_ = false;       // waits in the system's list for (re)placement
    bool reportedBad_ = false;
};

class SphereCollider : public Collider {
public:
    struct Settings {
        bool isTrigger = false;
        Vector3 center{0};
        float radius = 0.5f;  ///< local units, > 0; the object's largest scale applies
    };

    float radius() const { return radius_; }
    void SetRadius(float radius);
    void Apply(const Settings& settings);

    bool ScaledShape(const Vector3& lossyScale, ShapeSpec& shape, std::string& problem) const override;

private:
    float radius_ = 0.5f;
};

class BoxCollider : public Collider {
public:
    struct Settings {
        bool isTrigger = false;
        Vector3 center{0};
        Vector3 size{1};  ///< local units, each > 0
    };

    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& size);
    void Apply(const Settings& settings);

    bool ScaledShape(const Vector3& lossyScale, ShapeSpec& shape, std::string& problem) const override;

private:
    Vector3 size_{1};
};

class CapsuleCollider : public Collider {
public:
    struct Settings {
        bool isTrigger = false;
        Vector3 center{0};
        float radius = 0.5f;  ///< local units, > 0
        float height = 2.0f;  ///< local units end to end, caps included, > 0 (below 2 × radius: a sphere)
        int direction = 1;    ///< axis of the capsule: 0 = x, 1 = y, 2 = z
    };

    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }
    void SetHeight(float height);
    int direction() const { return direction_; }
    void SetDirection(int axis);
    void Apply(const Settings& settings);

    bool ScaledShape(const Vector3& lossyScale, ShapeSpec& shape, std::string& problem) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
