// A clean scene per test, and a behaviour that writes its hooks into a shared journal.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/time.h"
#include "engine/scene/scene.h"

namespace scene_test {

struct SceneTest : testing::Test {
    void SetUp() override {
        engine::Scene::ResetForTests();
        engine::Time::Reset();
    }
    void TearDown() override { engine::Scene::ResetForTests(); }
    static void Frame() { engine::Scene::Current().RunFrame(engine::Time::fixedDeltaTime); }
    /// Journals write here; it outlives the objects torn down in TearDown.
    std::vector<std::string> journal;
};

class Journal : public engine::Behaviour {
public:
    explicit Journal(std::vector<std::string>* log, std::string id = "") : log_(log), id_(std::move(id)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        if (onUpdate) onUpdate();
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    std::function<void()> onUpdate;

private:
    void Note(const char* hook) { log_->push_back((id_.empty() ? gameObject()->name() : id_) + ":" + hook); }
    std::vector<std::string>* log_;
    std::string id_;
};

}  // namespace scene_test
