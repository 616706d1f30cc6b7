/*
 * Tests a ragdoll puppet whose bodies are tied to animated bones: at rest, pushed, animated, limp,
 * cut in two and built from broken data. The fixture registers layers, components and assets, then
 * Build makes the figure from JSON and keeps its PuppetMaster for the helpers. One Frame moves the
 * scene by 1/60 s, so waits are counted in frames and 30 of them make half a second. Distances are
 * in metres.
 */
#include <gtest/gtest.h>

#include "../scene/scene_fixture.h"
#include "engine/anim/anim_registry.h"
#include "engine/anim/animator.h"
#include "engine/anim/puppet_master.h"
#include "engine/assets/template.h"
#include "engine/base/log.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_registry.h"
#include "puppet_rig.h"
#include "tests/engine/support/doll_layers.h"

using namespace engine;
using namespace scene_test;

namespace {

struct PuppetTest : SceneTest {
    std::vector<std::string> errors;
    int sink = 0;
    GameObject* doll = nullptr;
    PuppetMaster* puppet = nullptr;

    // The rig's JSON refers to the Ragdoll layer and to component types by name, so they are
    // registered before Build instantiates it.
    void SetUp() override {
        SceneTest::SetUp();
        engine_test::DollLayers::Register();
        Physics::ResetForTests();
        RegisterPhysicsComponents();
        RegisterAnimAssets();
        // The sink writes into this fixture through its captured pointer, so TearDown has to
        // remove it while the fixture still exists.
        sink = Log::AddSink([this](const LogEntry& e) {
            if (e.level == LogLevel::Error) errors.push_back(e.text);
        });
    }
    void TearDown() override {
        Log::RemoveSink(sink);
        SceneTest::TearDown();
    }
    // Six counts the complete muscles, so it holds even for a rig with broken entries added: those
    // are left out of muscles().
    void Build(const nlohmann::json& rig = puppet_rig::Figure()) {
        doll = Instantiate(Template::FromJson(rig, "Role/Figure"));
        puppet = doll->GetComponent<PuppetMaster>();
        ASSERT_NE(puppet, nullptr);
        ASSERT_EQ(puppet->muscles().size(), 6u);
    }
    // Muscles go by the name of their body, which can differ from the bone's: the body "Pelvis" is
    // paired with the bone "Hips".
    Rigidbody* Body(const char* name) const { return puppet->FindMuscle(name)->rigidbody.Get(); }
    Transform* Bone(const char* path) const { return doll->transform()->Find(path); }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
};

TEST_F(PuppetTest, MusclesPairBodiesWithBonesAndTheirParents) {
    Build();
    const auto& m = puppet->muscles();
    EXPECT_EQ(m[0].name(), "Pelvis");
    EXPECT_EQ(m[3].target.Get(), Bone("doll/Hips/Spine/Chest/Head"));
    EXPECT_EQ(m[0].configurableJoint.Get(), nullptr);  // the root hangs from nothing
    ASSERT_NE(m[1].configurableJoint.Get(), nullptr);
    Frames(1);
    // Indices into the muscle list, taken from the bodies the joints connect to: head and arms (3,
    // 4, 5) hang from the chest (2), and -1 marks the root.
    const std::vector<int> parents{-1, 0, 1, 2, 2, 2};
    for (std::size_t i = 0; i < m.size(); ++i) EXPECT_EQ(m[i].parent, parents[i]) << m[i].name();
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(PuppetTest, PushedBodyLeavesItsPoseAndIsBackWithinASecond) {
    Build();
    Frames(30);
    EXPECT_LT(puppet->MaxPoseError(), 0.005f);
    // No muscle refers to this object; it moves as a child of the ArmL bone, so it shows that the
    // bone itself was moved.
    Transform* hand = Bone("doll/Hips/Spine/Chest/ArmL/skin");
    const Vector3 handAtRest = hand->position();

    Rigidbody* arm = Body("ArmL");
    arm->AddForceAtPosition({0, 0, 200}, arm->worldCenterOfMass());
    // handOffBody compares the skin with the point 0.17 m below the arm body's pivot, which is the
    // skin's local offset in the rig.
    float peak = 0, handPeak = 0, handOffBody = 0;
    for (int i = 0; i < 60; ++i) {
        Frame();
        peak = std::max(peak, puppet->MaxPoseError());
        handPeak = std::max(handPeak, glm::length(hand->position() - handAtRest));
        // What hangs under a bone rides on its body.
        const Vector3 onBody = arm->position() + arm->rotation() * Vector3(0, -0.17f, 0);
        handOffBody = std::max(handOffBody, glm::length(hand->position() - onBody));
    }
    EXPECT_GT(peak, 0.03f);  // a visible stagger
    EXPECT_GT(handPeak, 0.03f);
    EXPECT_LT(handOffBody, 1e-4f);
    EXPECT_LT(puppet->MaxPoseError(), 0.005f);
    EXPECT_LT(glm::length(hand->position() - handAtRest), 0.005f);
}

TEST_F(PuppetTest, BodiesFollowTheAnimatedPoseAndTheAnimationStaysItsOwn) {
    Build();
    auto lean = AnimationClip::FromJson(nlohmann::json::parse(R"({ "loop": true, "curves": [
            { "path": "Hips/Spine", "property": "rotation", "keys": [[0, 15, 0, 0]] } ] })"),
                                        "Anim/Lean", "lean");
    auto controller = std::make_shared<AnimatorController>();
    controller->states.push_back({"Lean", "Anim/Lean", lean, 1});
    // The clip's path "Hips/Spine" starts below the Animator's own object, so the Animator goes on
    // "doll" and not on the figure's root.
    doll->transform()->Find("doll")->gameObject()->AddComponent<Animator>().SetController(controller);
    Frames(60);
    // The clip turns the spine alone, but the bones below it have no rotation of their own in the
    // rig and inherit the 15 degrees, which the spine joint's limit of 25 allows. The pelvis is
    // above the bend and is left out.
    const Quaternion leaned = math::Euler(15, 0, 0);
    for (const char* part : {"Spine", "Chest", "Head", "ArmR"})
        EXPECT_LT(math::Angle(Body(part)->rotation(), leaned), 2.0f) << part;
    EXPECT_LT(puppet->MaxPoseError(), 0.01f);
    // The head bone sits where its body is, but its local pose is still the template's.
    Transform* head = Bone("doll/Hips/Spine/Chest/Head");
    EXPECT_LT(glm::length(head->position() - Body("Head")->position()), 0.01f);
    EXPECT_LT(glm::length(head->localPosition() - Vector3(0, 0.33f, 0)), 0.01f);
}

TEST_F(PuppetTest, DeadPuppetGoesLimpAndTheBonesFallWithIt) {
    Build();
    Frames(10);
    const float hipsY = Bone("doll/Hips")->position().y;
    puppet->SetState(PuppetMaster::State::Dead);
    Frames(30);
    EXPECT_LT(Body("Pelvis")->position().y, hipsY - 0.8f);  // about a metre of free fall in half a second
    EXPECT_NEAR(Bone("doll/Hips")->position().y, Body("Pelvis")->position().y, 0.01f);
    // Two seconds are given to pull the fallen bodies back up to the pose.
    puppet->SetState(PuppetMaster::State::Alive);
    Frames(120);
    EXPECT_LT(puppet->MaxPoseError(), 0.01f);
}

TEST_F(PuppetTest, WhatIsCutOffFromTheSupportsFallsInPlaceAndTheRestStaysPinned) {
    nlohmann::json rig = puppet_rig::Figure();
    rig["components"][0]["muscles"][2]["support"] = true;  // the figure hangs from its chest
    Build(rig);
    Frames(10);
    const Vector3 pelvis = Body("Pelvis")->position();
    const Vector3 head = Body("Head")->position();
    // The pelvis is the root of the parent chain, yet it is held by the chest through the spine:
    // support passes up the chain as well as down.
    EXPECT_TRUE(puppet->Held(0));
    puppet->DisconnectMuscle(1);  // the spine: the pelvis hangs from nothing now
    // Held already gives the new answer, with no frame run since the cut.
    EXPECT_FALSE(puppet->Held(0));
    EXPECT_FALSE(puppet->Held(1));
    for (int held : {2, 3, 4, 5}) EXPECT_TRUE(puppet->Held(held)) << held;
    // The spine's body stays in the world for one more step, so that a push given to it lands.
    Frames(1);
    EXPECT_TRUE(puppet->FindMuscle("Spine")->joint->activeSelf());
    Frames(1);
    EXPECT_FALSE(puppet->FindMuscle("Spine")->joint->activeSelf());
    Frames(30);
    EXPECT_LT(Body("Pelvis")->position().y, pelvis.y - 0.8f);  // about a metre of fall in half a second
    const Vector2 across{Body("Pelvis")->position().x - pelvis.x, Body("Pelvis")->position().z - pelvis.z};
    EXPECT_LT(glm::length(across), 0.05f);  // straight down: its place across the floor is kept
    EXPECT_LT(glm::length(Body("Head")->position() - head), 0.01f);
}

TEST_F(PuppetTest, MusclesWithMissingPartsAreLoggedAndSkipped) {
    nlohmann::json rig = puppet_rig::Figure();
    auto& muscles = rig["components"][0]["muscles"];
    muscles.push_back({{"joint", "puppet/Tail"}, {"target", "doll/Hips"}});
    muscles.push_back({{"joint", "puppet/Head"}, {"target", "doll/Hips/Neck"}});
    muscles.push_back({{"joint", "doll/Hips"}, {"target", "doll/Hips"}});  // a bone, not a body
    Build(rig);
    // One error for each broken entry, in list order. An ASSERT, because the lines below index
    // into the list.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("puppet/Tail"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("doll/Hips/Neck"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("Figure/doll/Hips"), std::string::npos) << errors[2];
    Frames(30);
    EXPECT_LT(puppet->MaxPoseError(), 0.005f);  // the good muscles still work
}

}  // namespace
