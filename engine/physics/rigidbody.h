// Rigidbody: puts its object under physics. A dynamic body moves under gravity, forces and
// contacts and its transform follows it after every step; a kinematic one follows its transform
// and pushes dynamic bodies it meets. Its object's solid colliders are its shape; the centre of
// mass is their volume-weighted centre unless set. A body on an inactive object rests.
//
// Setting the transform of a dynamic body teleports it before the next step (velocity kept).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/physics_world.h"
#include "engine/scene/component.h"

namespace engine {

class Collider;
class ConfigurableJoint;
class PhysicsSystem;

class Rigidbody : public Component {
public:
    struct Settings {
        float mass = 1;             ///< kilograms, > 0
        float drag = 0;             ///< per second: speed falls by e^−drag in a second
        float angularDrag = 0.05f;  ///< per second, as drag
        bool useGravity = true;
        bool isKinematic = false;
    };

    Rigidbody() = default;
    ~Rigidbody() override;

    float mass() const { return settings_.mass; }
    void SetMass(float kilograms);
    float drag() const { return settings_.drag; }
    void SetDrag(float perSecond);
    float angularDrag() const { return settings_.angularDrag; }
    void SetAngularDrag(float perSecond);
    bool useGravity() const { return settings_.useGravity; }
    void SetUseGravity(bool use);
    bool isKinematic() const { return settings_.isKinematic; }
    void SetIsKinematic(bool kinematic);
    const Settings& settings() const { return settings_; }
    void Apply(const Settings& settings);

    /// Centre of mass in the object's local frame; setting it stops the automatic one.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(const Vector3& local);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;

    /// Metres per second (world).
    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    /// Radians per second (world).
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& w);

    /// The body's pose as the physics world has it (the transform catches up after each step).
    Vector3 position() const;
    Quaternion rotation() const;

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    /// A force at a world point: it also turns the body about its centre of mass.
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    bool IsSleeping() const;
    void WakeUp();

protected:
    void OnAttach() override;

private:
    friend class PhysicsSystem;
    friend class ConfigurableJoint;
    BodyId EnsureBody() const;  // builds what is pending; kNoId if the body can't exist
    void Changed();

    Settings settings_;
    bool automaticCenterOfMass_ = true;
    Vector3 centerOfMass_{0};

    // Kept by PhysicsSystem.
    BodyId worldId_ = kNoId;
    std::uint32_t listIndex_ = kNoId;
    std::uint64_t seenStamp_ = 0;
    Vector3 seenScale_{1};
    int seenLayer_ = -1;
    bool enabledInWorld_ = true;
    bool pending_ = false;
    std::vector<Collider*> colliders_;        // solid colliders that make its shape
    std::vector<ConfigurableJoint*> joints_;  // joints on it or hanging from it
};

}  // namespace engine
