/*
 * Tests the plain singleton made on first use, the component that allows one live instance, the
 * routine runner that makes its own object, and the way local saves store booleans. The scene
 * tests share a fixture that resets scene and clock first, and afterwards stops routines before
 * the scene they run in goes away. The save test opens an in-memory store of its own and closes it
 * at the end.
 */
#include "game/core/singleton.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "game/core/co_delegator.h"
#include "game/core/local_save.h"

namespace {

struct Counter : Singleton<Counter> {
    int initCalls = 0;
};

struct Keeper : SingletonComponent<Keeper> {};

struct CoreTest : testing::Test {
    void SetUp() override {
        engine::Scene::ResetForTests();
        engine::Time::Reset();
    }
    void TearDown() override {
        engine::Routines::StopAllForTests();
        engine::Scene::ResetForTests();
    }
};

TEST_F(CoreTest, PlainSingletonIsCreatedOnFirstUseWithoutInit) {
    // Holds only while nothing earlier in the process has asked for Counter, so other tests must
    // not use this type.
    EXPECT_FALSE(Counter::Exists());
    Counter& c = Counter::Instance();
    EXPECT_EQ(&c, &Counter::Instance());
    EXPECT_EQ(c.initCalls, 0);
}

TEST_F(CoreTest, SecondComponentDestroysItselfWithWarning) {
    engine::GameObject* first = engine::GameObject::Create("first");
    Keeper& keeper = first->AddComponent<Keeper>();
    std::vector<std::string> warnings;
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& e) {
        if (e.level == engine::LogLevel::Warning) warnings.push_back(e.text);
    });
    engine::GameObject* second = engine::GameObject::Create("second");
    second->AddComponent<Keeper>();
    // The raw pointer would dangle once the object is destroyed; the Ref reads false from then on
    // and can still be tested.
    engine::Ref<engine::GameObject> secondRef(second);
    // The check waits for one frame, after which the whole second object is gone and not just its
    // component.
    engine::Scene::Current().RunFrame(engine::Time::fixedDeltaTime);
    engine::Log::RemoveSink(sink);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(Keeper::Instance(), &keeper);
    EXPECT_EQ(warnings, std::vector<std::string>{"has instance destory Keeper"});
}

TEST_F(CoreTest, MissingComponentIsCreatedOnObjectNamedAfterClass) {
    int ran = 0;
    // The counter comes in as a parameter because a coroutine copies its parameters into its own
    // frame. A capture would live in the lambda object, which the coroutine does not keep alive.
    auto routine = [](int* count) -> engine::Routine {
        co_await engine::NextFrame{};
        ++*count;
    };
    CoDelegator::Coroutine(routine(&ran));
    ASSERT_TRUE(engine::GameObject::Find("CoDelegator"));
    EXPECT_TRUE(engine::GameObject::Find("CoDelegator")->GetComponent<CoDelegator>());
    // The routine waits at NextFrame, so ran stays 0 until this frame resumes it.
    engine::Scene::Current().RunFrame(engine::Time::fixedDeltaTime);
    EXPECT_EQ(ran, 1);
    // A destroyed instance is replaced by a new one on the next request.
    engine::Object::DestroyImmediate(engine::GameObject::Find("CoDelegator"));
    ASSERT_FALSE(engine::GameObject::Find("CoDelegator"));
    CoDelegator* replacement = CoDelegator::Instance();
    // The object is looked up again by name and not compared with the old pointer, since a new
    // object may land at the same address.
    engine::GameObject* go = engine::GameObject::Find("CoDelegator");
    ASSERT_TRUE(go) << "the request made a new object named after the class";
    EXPECT_EQ(go->GetComponent<CoDelegator>(), replacement);
    CoDelegator::Coroutine(routine(&ran));
    engine::Scene::Current().RunFrame(engine::Time::fixedDeltaTime);
    EXPECT_EQ(ran, 2) << "the new instance runs routines";
}

TEST(LocalSaveBools, StoredAsOneAndZeroAndOnlyOneReadsTrue) {
    engine::Store::Open(engine::KeyValueStore::InMemory);
    LocalSave::SetBool("OpenMusic", true);
    EXPECT_EQ(LocalSave::GetInt("OpenMusic", 0), 1);
    // The key exists, so the default of true plays no part: 2 is simply not 1 and reads as false.
    LocalSave::SetInt("OpenMusic", 2);
    EXPECT_FALSE(LocalSave::GetBool("OpenMusic", true));
    EXPECT_TRUE(LocalSave::GetBool("FIRST_REWARD", true));  // absent: the default
    // False is stored as a value of its own, so from here on the key is present and the default no
    // longer applies.
    LocalSave::SetBool("FIRST_REWARD", false);
    EXPECT_FALSE(LocalSave::GetBool("FIRST_REWARD", true));
    // Keys from a prefix and an id have no separator.
    LocalSave::SetInt(std::string("TRY_LEVEL") + std::to_string(1003), 4);
    EXPECT_EQ(LocalSave::GetInt("TRY_LEVEL1003", 0), 4);
    EXPECT_EQ(LocalSave::GetInt(1003, 7), 7);  // object keys use their text form
    engine::Store::Close();
}

}  // namespace
