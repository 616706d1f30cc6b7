// A clean scene and physics world per test, helpers that build balls, boxes and bodies, and a
// behaviour that writes the contacts it receives into a shared journal.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "tests/engine/support/doll_layers.h"

namespace physics_test {

using namespace engine;
using engine_test::DollLayers;

/// Contacts as "receiver:hook:other" lines.
class ContactJournal : public Behaviour {
public:
    // The journal keeps the pointer and does not own the vector, so the vector must outlive every
    // contact the component receives.
    explicit ContactJournal(std::vector<std::string>* log) : log_(log) {}
    bool wantsUpdate() const override { return false; }
    void OnTriggerEnter(Collider* other) override { Note("enter", other); }
    void OnTriggerExit(Collider* other) override { Note("exit", other); }
    void OnCollisionEnter(const Collision& c) override {
        Note("collide", c.collider);
        collisions.push_back(c);
    }
    std::vector<Collision> collisions;

private:
    // With the component on "ball", touching "floor" as a trigger gives "ball:enter:floor".
    // Receivers that share one vector also share one order of events.
    void Note(const char* hook, Collider* other) {
        log_->push_back(gameObject()->name() + ":" + hook + ":" + other->gameObject()->name());
    }
    std::vector<std::string>* log_;
};

struct PhysicsTest : testing::Test {
    void SetUp() override {
        Scene::ResetForTests();
        Time::Reset();
        DollLayers::Register();
        Physics::ResetForTests();
        sink = Log::AddSink([this](const LogEntry& e) {
            if (e.level == LogLevel::Error) errors.push_back(e.text);
        });
    }
    void TearDown() override {
        // The sink's lambda captures this, so it has to be gone before the fixture object is
        // destroyed.
        Log::RemoveSink(sink);
        Scene::ResetForTests();
    }

    // Each frame is given exactly one fixed time step, so a test can count simulated time in
    // frames.
    static void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) Scene::Current().RunFrame(Time::fixedDeltaTime);
    }

    // The ball is a trigger, and its position is local, so the parent's position, rotation and
    // scale decide where it ends up in the world.
    static GameObject* Ball(Transform* parent, const std::string& name, const Vector3& localPosition, float radius,
                            int layer = DollLayers::Skin) {
        GameObject* go = GameObject::Create(name, parent);
        go->SetLayer(layer);
        go->transform()->SetLocalPosition(localPosition);
        auto& sphere = go->AddComponent<SphereCollider>();
        sphere.SetRadius(radius);
        sphere.SetIsTrigger(true);
        return go;
    }

    static GameObject* Box(const std::string& name, const Vector3& position, const Vector3& size, bool trigger,
                           int layer) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(position);
        auto& box = go->AddComponent<BoxCollider>();
        box.SetSize(size);
        box.SetIsTrigger(trigger);
        return go;
    }

    // The box is one unit high with its centre at y = -0.5, which puts the top face at y = 0. It
    // reaches from -10 to 10 in x and from -7 to 13 in z.
    static GameObject* Floor() { return Box("floor", {0, -0.5f, 3}, {20, 1, 20}, false, DollLayers::Floor); }

    int sink = 0;
    // Error texts gathered by the sink from SetUp on; lower levels are dropped.
    std::vector<std::string> errors;
    std::vector<std::string> journal;
};

}  // namespace physics_test
