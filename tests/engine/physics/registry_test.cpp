// Physics components read from templates: settings arrive, a joint's connected body is found by
// its path, and a path that names nothing leaves the joint out instead of fixing it to the world.
#include "engine/assets/template.h"
#include "engine/physics/physics_registry.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

using RegistryTest = PhysicsTest;

TEST_F(RegistryTest, TemplatesCarryPhysicsSettings) {
    // The template names its components by type, so the physics types are registered before it is
    // read and instantiated.
    RegisterPhysicsComponents();
    // The thigh's joint names a body that exists and the stray's joint names one that does not, so
    // both outcomes come from a single doll.
    const auto tpl = Template::FromJson(nlohmann::json::parse(R"({
      "name": "Doll", "children": [
        { "name": "pelvis", "layer": "Ragdoll", "transform": { "position": [0, 1, 0] },
          "components": [ { "type": "BoxCollider", "size": [0.3, 0.2, 0.2] },
                          { "type": "Rigidbody", "mass": 8, "isKinematic": true } ] },
        { "name": "thigh", "layer": "Ragdoll", "transform": { "position": [0, 0.7, 0] },
          "components": [ { "type": "CapsuleCollider", "radius": 0.06, "height": 0.45, "direction": 1 },
                          { "type": "Rigidbody", "mass": 4, "drag": 0.5 },
                          { "type": "ConfigurableJoint", "connectedBody": "pelvis", "anchor": [0, 0.2, 0],
                            "lowAngularLimit": [-90, -20, -30], "highAngularLimit": [30, 20, 30],
                            "motor": true, "maxTorque": 120 } ] },
        { "name": "stray", "layer": "Ragdoll", "transform": { "position": [1, 1, 0] },
          "components": [ { "type": "SphereCollider", "radius": 0.1 },
                          { "type": "Rigidbody" },
                          { "type": "ConfigurableJoint", "connectedBody": "no/such/body" } ] },
        { "name": "ball", "layer": "Skin",
          "components": [ { "type": "SphereCollider", "radius": 0.04, "isTrigger": true, "center": [0, 0.1, 0] } ] }
      ] })"),
                                        "Role/Test");
    GameObject* doll = Instantiate(tpl);
    ASSERT_NE(doll, nullptr);
    // One frame runs before the checks, so built() is read after the doll has been through a step.
    Frame();

    auto* thigh = doll->transform()->Find("thigh")->gameObject();
    EXPECT_FLOAT_EQ(thigh->GetComponent<Rigidbody>()->mass(), 4);
    EXPECT_FLOAT_EQ(thigh->GetComponent<Rigidbody>()->drag(), 0.5f);
    EXPECT_FLOAT_EQ(thigh->GetComponent<CapsuleCollider>()->height(), 0.45f);
    auto* joint = thigh->GetComponent<ConfigurableJoint>();
    EXPECT_TRUE(joint->built());
    // The pelvis is a sibling of the thigh, so the path cannot have been looked up among the
    // thigh's own children.
    EXPECT_EQ(joint->connectedBody(), doll->transform()->Find("pelvis")->gameObject()->GetComponent<Rigidbody>());
    EXPECT_FLOAT_EQ(joint->settings().maxTorque, 120);
    EXPECT_TRUE(doll->transform()->Find("pelvis")->gameObject()->GetComponent<Rigidbody>()->isKinematic());

    // The component itself is still on the object; what must be absent is the built joint.
    auto* stray = doll->transform()->Find("stray")->gameObject()->GetComponent<ConfigurableJoint>();
    EXPECT_FALSE(stray->built());

    auto* ball = doll->transform()->Find("ball")->gameObject()->GetComponent<SphereCollider>();
    EXPECT_TRUE(ball->isTrigger());
    RaycastHit hit;
    // The ball's object stands at height 0 and its collider centre is raised by 0.1. With a radius
    // of 0.04, a ray at height 0.1 hits only if the centre from the template arrived.
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0.1f, -1}, {0, 0, 1}}, hit, 5, LayerMask::GetMask({"Skin"})));
    // Comparing the pointers shows that the hit came from this very collider.
    EXPECT_EQ(hit.collider, ball);
}

}  // namespace
}  // namespace physics_test
