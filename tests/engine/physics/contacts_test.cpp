// Trigger and collision callbacks: a pair reports enter once while it overlaps and again after
// separating, every ball under a blade reports (not just a few), colliders that are off report
// nothing, a dropped capsule reports one collision with the floor, events reach the body's
// object, and the layer matrix keeps layers apart.
#include <algorithm>

#include "physics_fixture.h"

namespace physics_test {
namespace {

struct ContactTest : PhysicsTest {
    GameObject* part = nullptr;
    GameObject* blade = nullptr;

    // Five balls in a row along x (b0 at x = 0 … b4 at x = 0.4) and a thin blade trigger.
    void BuildRow() {
        part = GameObject::Create("part");
        part->transform()->SetPosition({0, 1, 3});
        for (int i = 0; i < 5; ++i) {
            GameObject* b = Ball(part->transform(), "b" + std::to_string(i), {0.1f * i, 0, 0}, 0.03f);
            b->AddComponent<ContactJournal>(&journal);
        }
        blade = Box("blade", {2, 1, 3}, {0.05f, 0.3f, 0.3f}, true, DollLayers::Weapon);
        blade->AddComponent<ContactJournal>(&journal);
    }
    void BladeAt(float x) { blade->transform()->SetPosition({x, 1, 3}); }
    int Count(const std::string& line) const {
        return static_cast<int>(std::count(journal.begin(), journal.end(), line));
    }
};

TEST_F(ContactTest, TriggerPairEntersOnceWhileOverlappedAndAgainAfterSeparating) {
    BuildRow();
    BladeAt(0.2f);  // over b2 only
    Frame(10);
    EXPECT_EQ(journal, (std::vector<std::string>{"b2:enter:blade", "blade:enter:b2"}));

    journal.clear();
    BladeAt(2);
    Frame(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"b2:exit:blade", "blade:exit:b2"}));

    journal.clear();
    BladeAt(0.2f);
    Frame(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"b2:enter:blade", "blade:enter:b2"}));

    // A sweep across the row: each ball once in, once out.
    BladeAt(-0.3f);
    Frame();
    journal.clear();
    for (float x = -0.3f; x <= 0.8f; x += 0.02f) {
        BladeAt(x);
        Frame();
    }
    for (int i = 0; i < 5; ++i) {
        const std::string b = "b" + std::to_string(i);
        EXPECT_EQ(Count(b + ":enter:blade"), 1) << b;
        EXPECT_EQ(Count(b + ":exit:blade"), 1) << b;
        EXPECT_EQ(Count("blade:enter:" + b), 1) << b;
    }
}

TEST_F(ContactTest, EveryBallUnderTheBladeReports) {
    // A part densely covered: a blade laid across it touches dozens of its balls in one step.
    part = GameObject::Create("part");
    part->transform()->SetPosition({0, 1, 3});
    int expected = 0;
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j) {
            const Vector3 at(0.02f * i, 0.02f * j, 0);
            Ball(part->transform(), "b", at, 0.012f);
            if (at.x + 0.012f > 0.1f && at.x - 0.012f < 0.14f) ++expected;  // the blade spans x 0.1 … 0.14
        }
    int entered = 0;
    struct Counter : Behaviour {
        int* n;
        explicit Counter(int* count) : n(count) {}
        bool wantsUpdate() const override { return false; }
        void OnTriggerEnter(Collider*) override { ++*n; }
    };
    blade = Box("blade", {0.12f, 1.2f, 3}, {0.04f, 1, 0.3f}, true, DollLayers::Weapon);
    blade->AddComponent<Counter>(&entered);
    Frame();
    EXPECT_EQ(entered, expected);
    EXPECT_EQ(expected, 60);
}

TEST_F(ContactTest, CollidersThatAreOffReportNothing) {
    struct Case {
        const char* name;
        std::function<void(ContactTest&)> off, on;
    };
    const auto ball = [](ContactTest& t) { return t.part->transform()->Find("b2")->gameObject(); };
    const Case cases[] = {
        {"ball collider disabled", [&](ContactTest& t) { ball(t)->GetComponent<Collider>()->SetEnabled(false); },
         [&](ContactTest& t) { ball(t)->GetComponent<Collider>()->SetEnabled(true); }},
        {"ball inactive", [&](ContactTest& t) { ball(t)->SetActive(false); },
         [&](ContactTest& t) { ball(t)->SetActive(true); }},
        {"part inactive", [](ContactTest& t) { t.part->SetActive(false); },
         [](ContactTest& t) { t.part->SetActive(true); }},
        {"blade collider disabled", [](ContactTest& t) { t.blade->GetComponent<Collider>()->SetEnabled(false); },
         [](ContactTest& t) { t.blade->GetComponent<Collider>()->SetEnabled(true); }},
        {"blade inactive", [](ContactTest& t) { t.blade->SetActive(false); },
         [](ContactTest& t) { t.blade->SetActive(true); }},
    };
    for (const Case& c : cases) {
        Scene::ResetForTests();
        journal.clear();
        BuildRow();
        c.off(*this);
        BladeAt(0.2f);
        Frame(5);
        EXPECT_TRUE(journal.empty()) << c.name;
        // Back on while overlapping: the pair starts now.
        c.on(*this);
        Frame(2);
        EXPECT_EQ(journal, (std::vector<std::string>{"b2:enter:blade", "blade:enter:b2"})) << c.name;
        // Off while in contact: no exit either.
        journal.clear();
        c.off(*this);
        Frame(2);
        BladeAt(2);
        Frame(2);
        EXPECT_TRUE(journal.empty()) << c.name;
    }
}

TEST_F(ContactTest, DroppedCapsuleReportsOneCollisionWithTheFloor) {
    GameObject* floor = Floor();
    floor->AddComponent<ContactJournal>(&journal);
    GameObject* limb = GameObject::Create("limb");
    limb->SetLayer(DollLayers::Player);
    limb->transform()->SetPosition({0.5f, 1, 3});
    auto& capsule = limb->AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.05f);
    capsule.SetHeight(0.3f);
    capsule.SetDirection(0);
    limb->AddComponent<Rigidbody>();
    auto& limbJournal = limb->AddComponent<ContactJournal>(&journal);
    Frame(120);

    EXPECT_EQ(journal.size(), 2u);  // one collision, seen from each side
    EXPECT_EQ(Count("limb:collide:floor"), 1);
    EXPECT_EQ(Count("floor:collide:limb"), 1);
    ASSERT_EQ(limbJournal.collisions.size(), 1u);
    const Collision& hit = limbJournal.collisions[0];
    EXPECT_EQ(hit.thisCollider, &capsule);
    EXPECT_EQ(hit.gameObject, floor);
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_NEAR(hit.contacts[0].point.y, 0, 0.02f);
    EXPECT_GT(hit.contacts[0].normal.y, 0.9f);                   // from the floor towards the limb
    EXPECT_LT(hit.relativeVelocity.y, -3.5f);                    // it fell about 0.95 m
    EXPECT_NEAR(limb->transform()->position().y, 0.05f, 0.01f);  // at rest, and the transform followed
    EXPECT_NEAR(limb->transform()->position().x, 0.5f, 0.05f);
}

TEST_F(ContactTest, EventsReachTheBodysObjectAndTriggersMeetBodies) {
    GameObject* hand = GameObject::Create("hand");
    hand->transform()->SetPosition({0, 1, 3});
    hand->AddComponent<Rigidbody>().SetIsKinematic(true);
    hand->AddComponent<ContactJournal>(&journal);
    Ball(hand->transform(), "fist", {0.3f, 0, 0}, 0.05f, LayerMask::Default);
    GameObject* target = Box("target", {0.3f, 1, 3}, {0.1f, 0.1f, 0.1f}, true, LayerMask::Default);
    target->AddComponent<ContactJournal>(&journal);
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"hand:enter:target", "target:enter:fist"}));

    // A blade passing through a dynamic ragdoll body's capsule.
    journal.clear();
    GameObject* shin = GameObject::Create("shin");
    shin->SetLayer(DollLayers::Ragdoll);
    shin->transform()->SetPosition({-1, 1, 3});
    shin->AddComponent<CapsuleCollider>();
    shin->AddComponent<Rigidbody>().SetUseGravity(false);
    GameObject* blade = Box("blade", {-1.2f, 1, 3}, {0.1f, 0.1f, 0.1f}, true, DollLayers::Weapon);
    blade->AddComponent<ContactJournal>(&journal);
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"blade:enter:shin"}));
}

TEST_F(ContactTest, TheLayerMatrixKeepsLayersApart) {
    BuildRow();
    Physics::IgnoreLayerCollision(DollLayers::Weapon, DollLayers::Skin);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(DollLayers::Skin, DollLayers::Weapon));
    BladeAt(0.2f);
    Frame(3);
    EXPECT_TRUE(journal.empty());
    Physics::IgnoreLayerCollision(DollLayers::Weapon, DollLayers::Skin, false);
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"b2:enter:blade", "blade:enter:b2"}));

    // A body on a layer kept apart from the floor falls through it.
    Floor();
    GameObject* ghost = GameObject::Create("ghost");
    ghost->SetLayer(DollLayers::Player);
    ghost->transform()->SetPosition({0, 0.5f, 3});
    ghost->AddComponent<SphereCollider>().SetRadius(0.1f);
    ghost->AddComponent<Rigidbody>();
    Physics::IgnoreLayerCollision(DollLayers::Player, DollLayers::Floor);
    Frame(60);
    EXPECT_LT(ghost->transform()->position().y, -1.0f);
}

}  // namespace
}  // namespace physics_test
