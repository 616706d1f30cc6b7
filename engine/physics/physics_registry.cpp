#include "engine/physics/physics_registry.h"

#include "engine/assets/template.h"
#include "engine/physics/physics.h"

namespace engine {
namespace {

using nlohmann::json;

void ReadColliderCommon(Collider& c, const json& j) {
    c.SetIsTrigger(json_read::Bool(j, "isTrigger", c.isTrigger()));
    c.SetCenter(json_read::Vec3(j, "center", c.center()));
    c.SetEnabled(json_read::Bool(j, "enabled", c.enabled()));
}

void ReadSphere(SphereCollider& c, const json& j, TemplateContext&) {
    c.SetRadius(json_read::Float(j, "radius", c.radius()));
    ReadColliderCommon(c, j);
}

void ReadBox(BoxCollider& c, const json& j, TemplateContext&) {
    c.SetSize(json_read::Vec3(j, "size", c.size()));
    ReadColliderCommon(c, j);
}

void ReadCapsule(CapsuleCollider& c, const json& j, TemplateContext&) {
    c.SetRadius(json_read::Float(j, "radius", c.radius()));
    c.SetHeight(json_read::Float(j, "height", c.height()));
    c.SetDirection(json_read::Int(j, "direction", c.direction()));
    ReadColliderCommon(c, j);
}

void ReadRigidbody(Rigidbody& b, const json& j, TemplateContext&) {
    Rigidbody::Settings s = b.settings();
    s.mass = json_read::Float(j, "mass", s.mass);
    s.drag = json_read::Float(j, "drag", s.drag);
    s.angularDrag = json_read::Float(j, "angularDrag", s.angularDrag);
    s.useGravity = json_read::Bool(j, "useGravity", s.useGravity);
    s.isKinematic = json_read::Bool(j, "isKinematic", s.isKinematic);
    b.Apply(s);
    if (j.contains("centerOfMass")) b.SetCenterOfMass(json_read::Vec3(j, "centerOfMass", Vector3(0)));
}

void ReadJoint(ConfigurableJoint& joint, const json& j, TemplateContext& ctx) {
    ConfigurableJoint::Settings s = joint.settings();
    s.anchor = json_read::Vec3(j, "anchor", s.anchor);
    s.axis = json_read::Vec3(j, "axis", s.axis);
    s.secondaryAxis = json_read::Vec3(j, "secondaryAxis", s.secondaryAxis);
    s.lowAngularLimit = json_read::Vec3(j, "lowAngularLimit", s.lowAngularLimit);
    s.highAngularLimit = json_read::Vec3(j, "highAngularLimit", s.highAngularLimit);
    s.motor = json_read::Bool(j, "motor", s.motor);
    s.maxTorque = json_read::Float(j, "maxTorque", s.maxTorque);
    s.maxSpeed = json_read::Float(j, "maxSpeed", s.maxSpeed);
    joint.Apply(s);
    const std::string path = json_read::String(j, "connectedBody", "");
    if (path.empty()) return;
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
    ComponentRegistry::Register<SphereCollider>("SphereCollider", ReadSphere);
    ComponentRegistry::Register<BoxCollider>("BoxCollider", ReadBox);
    ComponentRegistry::Register<CapsuleCollider>("CapsuleCollider", ReadCapsule);
    ComponentRegistry::Register<ConfigurableJoint>("ConfigurableJoint", ReadJoint);
}

}  // namespace engine
