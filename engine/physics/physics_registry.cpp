/*
 * Ties JSON field names to the physics components and registers a reader for each component type.
 * Colliders are read through tables alone, which share the common collider fields, while Rigidbody
 * and ConfigurableJoint have functions that fill a copy of their settings and apply it. A joint's
 * connected body is named by path and resolved later through the template context.
 */
#include "engine/physics/physics_registry.h"

#include "engine/assets/field_table.h"
#include "engine/physics/physics.h"

namespace engine {
namespace {

using nlohmann::json;

// Must stay above the three collider tables: they take it in as their last entry, and globals in
// one file are initialised in the order they are defined.
const FieldTable<Collider> kCollider = {
    {"isTrigger", &Collider::isTrigger, &Collider::SetIsTrigger},
    {"center", &Collider::center, &Collider::SetCenter},
    {"enabled", &Collider::enabled, &Collider::SetEnabled},
};

const FieldTable<SphereCollider> kSphere = {
    {"radius", &SphereCollider::radius, &SphereCollider::SetRadius},
    kCollider,
};

const FieldTable<BoxCollider> kBox = {
    {"size", &BoxCollider::size, &BoxCollider::SetSize},
    kCollider,
};

const FieldTable<CapsuleCollider> kCapsule = {
    {"radius", &CapsuleCollider::radius, &CapsuleCollider::SetRadius},
    {"height", &CapsuleCollider::height, &CapsuleCollider::SetHeight},
    {"direction", &CapsuleCollider::direction, &CapsuleCollider::SetDirection},
    kCollider,
};

const FieldTable<Rigidbody::Settings> kRigidbody = {
    {"mass", &Rigidbody::Settings::mass},
    {"drag", &Rigidbody::Settings::drag},
    {"angularDrag", &Rigidbody::Settings::angularDrag},
    {"useGravity", &Rigidbody::Settings::useGravity},
    {"isKinematic", &Rigidbody::Settings::isKinematic},
};

const FieldTable<ConfigurableJoint::Settings> kJoint = {
    {"anchor", &ConfigurableJoint::Settings::anchor},
    {"axis", &ConfigurableJoint::Settings::axis},
    {"secondaryAxis", &ConfigurableJoint::Settings::secondaryAxis},
    {"lowAngularLimit", &ConfigurableJoint::Settings::lowAngularLimit},
    {"highAngularLimit", &ConfigurableJoint::Settings::highAngularLimit},
    {"motor", &ConfigurableJoint::Settings::motor},
    {"maxTorque", &ConfigurableJoint::Settings::maxTorque},
    {"maxSpeed", &ConfigurableJoint::Settings::maxSpeed},
};

void ReadRigidbody(Rigidbody& b, const json& j, TemplateContext& ctx) {
    const ValueReader values = ctx.Values();
    // The fields are read into a copy, so the body gets the whole set in one Apply rather than one
    // change per field.
    Rigidbody::Settings s = b.settings();
    kRigidbody.Read(s, j, values);
    b.Apply(s);
    // Only when written: setting it stops the automatic centre of mass.
    if (j.contains("centerOfMass")) b.SetCenterOfMass(values.Get(j, "centerOfMass", Vector3(0)));
}

void ReadJoint(ConfigurableJoint& joint, const json& j, TemplateContext& ctx) {
    const ValueReader values = ctx.Values();
    ConfigurableJoint::Settings s = joint.settings();
    kJoint.Read(s, j, values);
    joint.Apply(s);
    const std::string path = values.String(j, "connectedBody");
    // Without a path the connected body stays unset, which ties the joint to the world.
    if (path.empty()) return;
    // The lookup can run after this function has returned and the joint has been destroyed; the
    // Ref lets the callback notice.
    const Ref<ConfigurableJoint> alive(&joint);
    ctx.ResolveLater(path, [alive](GameObject* go) {
        // A named body that is not there leaves the joint out (it is not anchored to the world).
        if (alive) alive->SetConnectedBody(go ? go->GetComponent<Rigidbody>() : nullptr, true);
    });
}

}  // namespace

void RegisterPhysicsComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    ComponentRegistry::Register<Rigidbody>("Rigidbody", ReadRigidbody);
    ComponentRegistry::Register<SphereCollider>("SphereCollider", kSphere);
    ComponentRegistry::Register<BoxCollider>("BoxCollider", kBox);
    ComponentRegistry::Register<CapsuleCollider>("CapsuleCollider", kCapsule);
    ComponentRegistry::Register<ConfigurableJoint>("ConfigurableJoint", ReadJoint);
}

}  // namespace engine
