// Rigid bodies and joints: forces at a point push and turn, bodies follow and lead their
// transforms, bodies on inactive objects rest, joint motors drive a body to its target within its
// limits, bad sizes and joints without bodies are logged and left out while the world steps on,
// and a scripted minute of physics hashes the same every run, whatever else is in the world.
#include <cmath>
#include <cstring>

#include "physics_fixture.h"

namespace physics_test {
namespace {

GameObject* BodyBall(const std::string& name, const Vector3& at, float radius, float mass, bool gravity = true) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(DollLayers::Player);
    go->transform()->SetPosition(at);
    go->AddComponent<SphereCollider>().SetRadius(radius);
    auto& body = go->AddComponent<Rigidbody>();
    body.SetMass(mass);
    body.SetUseGravity(gravity);
    return go;
}

using BodyTest = PhysicsTest;

TEST_F(BodyTest, ForceAtAPointPushesAndTurns) {
    GameObject* go = BodyBall("ball", {0, 1, 3}, 0.1f, 2, false);
    auto* body = go->GetComponent<Rigidbody>();
    body->AddForceAtPosition({0, 0, 200}, go->transform()->position() + Vector3(0.1f, 0, 0));
    Physics::Simulate();
    const float dt = PhysicsWorld::kFixedStep;
    EXPECT_NEAR(body->velocity().z, 200.0f / 2.0f * dt, 0.01f);
    // Torque r × F = (0.1, 0, 0) × (0, 0, 200) = (0, −20, 0) on a solid ball (I = 0.4 m r²).
    const float spin = -20.0f / (0.4f * 2.0f * 0.01f) * dt;
    EXPECT_NEAR(body->angularVelocity().y, spin, std::fabs(spin) * 0.01f);
    EXPECT_NEAR(body->angularVelocity().x, 0, 1e-4f);

    // Through the centre of mass: no turn.
    GameObject* other = BodyBall("other", {2, 1, 3}, 0.1f, 2, false);
    other->GetComponent<Rigidbody>()->AddForceAtPosition({0, 0, 200}, other->transform()->position());
    Physics::Simulate();
    EXPECT_NEAR(glm::length(other->GetComponent<Rigidbody>()->angularVelocity()), 0, 1e-5f);
}

TEST_F(BodyTest, BodiesFollowAndLeadTheirTransforms) {
    GameObject* falling = BodyBall("falling", {0, 2, 3}, 0.1f, 1);
    Frame(30);
    const float y = falling->transform()->position().y;
    EXPECT_NEAR(y, 2 - 0.5f * 9.81f * 0.25f, 0.05f);  // half a second of free fall

    // Setting the transform teleports the body.
    falling->transform()->SetPosition({1, 5, 3});
    Frame();
    EXPECT_NEAR(falling->transform()->position().x, 1, 1e-4f);
    EXPECT_GT(falling->transform()->position().y, 4.9f);

    // A kinematic body goes where its transform goes, with the velocity that takes.
    GameObject* pusher = BodyBall("pusher", {0, 1, 0}, 0.1f, 1);
    auto* kinematic = pusher->GetComponent<Rigidbody>();
    kinematic->SetIsKinematic(true);
    Frame();
    pusher->transform()->SetPosition({0.1f, 1, 0});
    Frame();
    EXPECT_NEAR(kinematic->position().x, 0.1f, 1e-5f);
    EXPECT_NEAR(kinematic->velocity().x, 0.1f / PhysicsWorld::kFixedStep, 0.05f);

    // On an inactive object a body rests; it goes on from where it was.
    falling->SetActive(false);
    const Vector3 before = falling->transform()->position();
    Frame(20);
    EXPECT_EQ(falling->transform()->position(), before);
    falling->SetActive(true);
    Frame(5);
    EXPECT_LT(falling->transform()->position().y, before.y - 0.01f);
}

struct Arm {
    GameObject* go;
    ConfigurableJoint* joint;
};

// A 0.6 m arm hanging from a world anchor at its top (its object sits at its middle).
Arm HangingArm(const Vector3& at, Rigidbody* from = nullptr) {
    GameObject* go = GameObject::Create("arm");
    go->SetLayer(DollLayers::Ragdoll);
    go->transform()->SetPosition(at);
    auto& capsule = go->AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.05f);
    capsule.SetHeight(0.6f);
    go->AddComponent<Rigidbody>();
    auto& joint = go->AddComponent<ConfigurableJoint>();
    joint.SetConnectedBody(from);
    joint.SetAnchor({0, 0.3f, 0});
    joint.SetAngularLimits({-80, -60, -80}, {80, 60, 80});
    joint.SetMotor(true, 50);
    return {go, &joint};
}

float DegreesBetween(const Quaternion& a, const Quaternion& b) {
    return math::Angle(a, b);
}

TEST_F(BodyTest, JointMotorsDriveTheBodyToItsTargetWithinItsLimits) {
    Arm arm = HangingArm({0, 1, 3});
    const Quaternion tilted = math::Euler(0, 0, 40);
    arm.joint->SetTargetLocalRotation(tilted);
    Frame(120);
    EXPECT_LT(DegreesBetween(arm.go->transform()->rotation(), tilted), 3.0f);
    EXPECT_NEAR(arm.joint->CurrentAngles().z, 40, 3);
    // The anchor stays put: the top of the arm is still at (0, 1.3, 3).
    EXPECT_LT(glm::length(arm.go->transform()->TransformPoint({0, 0.3f, 0}) - Vector3(0, 1.3f, 3)), 0.01f);

    arm.joint->SetAngularLimits({-80, -60, -20}, {80, 60, 20});
    Frame(120);
    EXPECT_NEAR(arm.joint->CurrentAngles().z, 20, 2.5f);

    // Hanging from a turned body, the target is relative to that body.
    GameObject* torso = GameObject::Create("torso");
    torso->transform()->SetPositionAndRotation({2, 1.6f, 3}, math::Euler(0, 30, 0));
    auto& torsoBody = torso->AddComponent<Rigidbody>();
    torsoBody.SetIsKinematic(true);
    torso->AddComponent<BoxCollider>().SetSize({0.3f, 0.3f, 0.2f});
    Arm child = HangingArm({2, 1, 3}, &torsoBody);
    child.joint->SetTargetLocalRotation(math::Euler(0, 0, -30));
    Frame(120);
    EXPECT_LT(DegreesBetween(child.go->transform()->rotation(), math::Euler(0, 30, 0) * math::Euler(0, 0, -30)), 3.0f);
}

TEST_F(BodyTest, BadSizesAndJointsWithoutBodiesAreLoggedAndLeftOut) {
    GameObject* root = GameObject::Create("root");
    struct Case {
        const char* name;
        std::function<Collider*(GameObject*)> add;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {"zero_radius",
         [](GameObject* g) -> Collider* {
             auto& c = g->AddComponent<SphereCollider>();
             c.SetRadius(0);
             return &c;
         }},
        {"negative_radius",
         [](GameObject* g) -> Collider* {
             auto& c = g->AddComponent<SphereCollider>();
             c.SetRadius(-1);
             return &c;
         }},
        {"nan_radius",
         [nan](GameObject* g) -> Collider* {
             auto& c = g->AddComponent<SphereCollider>();
             c.SetRadius(nan);
             return &c;
         }},
        {"nan_centre",
         [nan](GameObject* g) -> Collider* {
             auto& c = g->AddComponent<SphereCollider>();
             c.SetCenter({0, nan, 0});
             return &c;
         }},
        {"flat_box",
         [](GameObject* g) -> Collider* {
             auto& c = g->AddComponent<BoxCollider>();
             c.SetSize({1, 0, 1});
             return &c;
         }},
        {"infinite_box",
         [](GameObject* g) -> Collider* {
             auto& c = g->AddComponent<BoxCollider>();
             c.SetSize({1, INFINITY, 1});
             return &c;
         }},
        {"no_height",
         [](GameObject* g) -> Collider* {
             auto& c = g->AddComponent<CapsuleCollider>();
             c.SetHeight(0);
             return &c;
         }},
        {"bad_axis",
         [](GameObject* g) -> Collider* {
             auto& c = g->AddComponent<CapsuleCollider>();
             c.SetDirection(3);
             return &c;
         }},
    };
    std::vector<Collider*> bad;
    for (const Case& c : cases) bad.push_back(c.add(GameObject::Create(c.name, root->transform())));

    GameObject* loose = GameObject::Create("loose_joint", root->transform());
    loose->AddComponent<ConfigurableJoint>();
    GameObject* orphan = BodyBall("orphan", {3, 1, 3}, 0.1f, 1);
    GameObject* gone = BodyBall("gone", {3, 2, 3}, 0.1f, 1);
    orphan->AddComponent<ConfigurableJoint>().SetConnectedBody(gone->GetComponent<Rigidbody>());
    GameObject* falling = BodyBall("falling", {0, 2, 3}, 0.1f, 1);
    Frame();
    Object::DestroyImmediate(gone);
    Frame(10);

    std::size_t i = 0;
    for (const Case& c : cases) {
        EXPECT_FALSE(bad[i++]->inWorld()) << c.name;
        const std::string path = std::string("root/") + c.name;
        EXPECT_EQ(
            std::count_if(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(path) != e.npos; }),
            1)
            << c.name;
    }
    const auto logged = [&](const char* what) {
        return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(what) != e.npos; });
    };
    EXPECT_TRUE(logged("root/loose_joint"));
    EXPECT_TRUE(logged("'orphan'"));
    EXPECT_FALSE(orphan->GetComponent<ConfigurableJoint>()->built());
    EXPECT_LT(falling->transform()->position().y, 1.9f);  // the world stepped on

    // Fixing the size brings the collider in.
    static_cast<SphereCollider*>(bad[0])->SetRadius(0.2f);
    Frame();
    EXPECT_TRUE(bad[0]->inWorld());
}

// ---- determinism --------------------------------------------------------------------------------

std::uint64_t Mix(std::uint64_t h, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

struct Counter : Behaviour {
    int* n;
    explicit Counter(int* count) : n(count) {}
    bool wantsUpdate() const override { return false; }
    void OnTriggerEnter(Collider*) override { ++*n; }
    void OnCollisionEnter(const Collision&) override { *n += 1000; }
};

// A minute of a hanging chain with motors, dropped limbs, a blade sweeping a ball cluster and
// pushes from ray hits; the hash covers every body's pose twice a second and the contact count.
std::uint64_t ScriptedMinute(int unrelatedBalls, float* moved) {
    Scene::ResetForTests();
    Time::Reset();
    Physics::ResetForTests();
    // Unrelated objects made first shift every later object's place in Bullet's lists.
    for (int i = 0; i < unrelatedBalls; ++i) {
        GameObject* far = GameObject::Create("far");
        far->transform()->SetPosition({10.0f + i, 1, 3});
        PhysicsTest::Ball(far->transform(), "u", Vector3(0), 0.05f);
        if (i % 3 == 0) BodyBall("far_body", {10.0f + i, 0.5f, 8}, 0.1f, 1, false);
    }
    PhysicsTest::Floor();
    std::vector<Rigidbody*> bodies;
    Rigidbody* parent = nullptr;
    for (int i = 0; i < 5; ++i) {
        Arm link = HangingArm({0, 1.6f - 0.6f * i, 3}, parent);
        link.go->SetName("link" + std::to_string(i));
        link.joint->SetTargetLocalRotation(math::Euler(0, 0, 10.0f * i));
        parent = link.go->GetComponent<Rigidbody>();
        bodies.push_back(parent);
    }
    for (int i = 0; i < 3; ++i)
        bodies.push_back(
            BodyBall("limb" + std::to_string(i), {0.5f + 0.3f * i, 1 + i, 3.3f}, 0.08f, 1)->GetComponent<Rigidbody>());
    int contacts = 0;
    GameObject* part = GameObject::Create("part");
    part->transform()->SetPosition({0.4f, 1, 2.6f});
    for (int i = 0; i < 300; ++i)
        PhysicsTest::Ball(part->transform(), "b" + std::to_string(i), {0.02f * (i % 20), 0.02f * (i / 20), 0}, 0.012f);
    GameObject* blade = PhysicsTest::Box("blade", {0, 1.1f, 2.6f}, {0.04f, 0.5f, 0.2f}, true, DollLayers::Weapon);
    blade->AddComponent<Counter>(&contacts);
    PhysicsTest::Floor()->AddComponent<Counter>(&contacts);

    const Vector3 start = bodies.back()->transform()->position();
    std::uint64_t h = 1469598103934665603ull;
    for (int frame = 0; frame < 3600; ++frame) {
        blade->transform()->SetPosition({0.4f + 0.3f * std::sin(frame * 0.05f), 1.1f, 2.6f});
        if (frame % 30 == 0) {
            RaycastHit hit;
            if (Physics::Raycast(Ray{{0.45f, 1.1f, 0}, {0, 0, 1}}, hit, 10)) {
                if (Rigidbody* rb = hit.rigidbody()) rb->AddForceAtPosition({0, 0, 200}, hit.point);
            }
            bodies[frame / 30 % bodies.size()]->AddForceAtPosition({40, 0, 20}, {0, 1, 3});
        }
        Scene::Current().RunFrame(Time::fixedDeltaTime);
        if (frame % 30 == 29) {
            for (Rigidbody* b : bodies) {
                const Vector3 p = b->transform()->position();
                const Quaternion q = b->transform()->rotation();
                h = Mix(h, &p, sizeof p);
                h = Mix(h, &q, sizeof q);
            }
        }
    }
    h = Mix(h, &contacts, sizeof contacts);
    *moved = glm::length(bodies.back()->transform()->position() - start);
    return h;
}

TEST_F(BodyTest, AScriptedMinuteHashesTheSameEveryRunWhateverElseExists) {
    float moved = 0;
    const std::uint64_t first = ScriptedMinute(0, &moved);
    EXPECT_GT(moved, 0.3f);  // the limbs fell: the hash covers motion, not a still picture
    float again = 0;
    EXPECT_EQ(ScriptedMinute(0, &again), first);
    EXPECT_EQ(ScriptedMinute(40, &again), first);
}

}  // namespace
}  // namespace physics_test
