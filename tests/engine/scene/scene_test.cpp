/*
 * Pins down when a scene calls the hooks of its behaviours and when objects and the handles to
 * them stop being valid. Most tests build a small hierarchy, attach a Journal that appends the
 * object's name and the hook to the fixture's list, and compare the whole list, so an extra or
 * misplaced call fails just as a missing one does. Clearing the list between steps limits a check
 * to the calls of the step that follows. The rest cover messages, lookups, emptying the scene and
 * the order of stages within a frame.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/base/log.h"
#include "engine/scene/messages.h"
#include "scene_fixture.h"

using namespace engine;
using namespace scene_test;
using Strings = std::vector<std::string>;

namespace {

TEST_F(SceneTest, AddingToActiveObjectRunsAwakeAndOnEnableAtOnce) {
    Strings& log = journal;
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Journal>(&log);
    EXPECT_EQ(log, (Strings{"a:Awake", "a:OnEnable"}));
}

TEST_F(SceneTest, AwakeWaitsForFirstActivation) {
    Strings& log = journal;
    GameObject* go = GameObject::Create("a");
    go->SetActive(false);
    go->AddComponent<Journal>(&log);
    // Adding to an inactive object calls no hook at all, not even Awake.
    EXPECT_TRUE(log.empty());
    go->SetActive(true);
    go->SetActive(false);
    go->SetActive(true);
    // Awake appears once only; the second activation brings just another OnEnable.
    EXPECT_EQ(log, (Strings{"a:Awake", "a:OnEnable", "a:OnDisable", "a:OnEnable"}));
}

TEST_F(SceneTest, ActivationRunsDownNestedHierarchyParentFirst) {
    Strings& log = journal;
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid", root->transform());
    GameObject* leafA = GameObject::Create("leafA", mid->transform());
    GameObject* leafB = GameObject::Create("leafB", mid->transform());
    GameObject* off = GameObject::Create("off", mid->transform());
    off->SetActive(false);
    // The object "off" is already inactive here, so its journal has had no Awake yet, which the
    // later step relies on.
    for (GameObject* go : {root, mid, leafA, leafB, off}) go->AddComponent<Journal>(&log);
    log.clear();

    root->SetActive(false);
    // "off" is missing because it was not active before, so nothing changes for it.
    EXPECT_EQ(log, (Strings{"root:OnDisable", "mid:OnDisable", "leafA:OnDisable", "leafB:OnDisable"}));
    // Two different questions: the first takes the parents into account, the second reads only the
    // object's own flag, which switching off the root leaves alone.
    EXPECT_FALSE(leafA->activeInHierarchy());
    EXPECT_TRUE(leafA->activeSelf());

    log.clear();
    root->SetActive(true);
    EXPECT_EQ(log, (Strings{"root:OnEnable", "mid:OnEnable", "leafA:OnEnable", "leafB:OnEnable"}));

    // A child that was never active wakes when it is itself activated.
    log.clear();
    off->SetActive(true);
    EXPECT_EQ(log, (Strings{"off:Awake", "off:OnEnable"}));

    // Reparenting under an inactive parent disables.
    log.clear();
    GameObject* sleeping = GameObject::Create("sleeping");
    sleeping->SetActive(false);
    // The move alone makes leafB inactive in the hierarchy; nobody calls SetActive on it.
    leafB->transform()->SetParent(sleeping->transform());
    EXPECT_EQ(log, (Strings{"leafB:OnDisable"}));
}

TEST_F(SceneTest, DisabledBehaviourGetsAwakeButNoEnableOrUpdate) {
    Strings& log = journal;
    GameObject* go = GameObject::Create("a");
    go->SetActive(false);
    // Disabled while the object still sleeps, so activation finds the behaviour already off and
    // runs Awake alone.
    go->AddComponent<Journal>(&log).SetEnabled(false);
    go->SetActive(true);
    Frame();
    EXPECT_EQ(log, (Strings{"a:Awake"}));
    go->GetComponent<Journal>()->SetEnabled(true);
    Frame();
    // Start was held back along with Update. It comes in the first frame in which the behaviour is
    // enabled, right before its first Update.
    EXPECT_EQ(log, (Strings{"a:Awake", "a:OnEnable", "a:Start", "a:Update"}));
}

TEST_F(SceneTest, StartRunsOnceBeforeFirstUpdateAndObjectsMadeInUpdateStartNextFrame) {
    Strings& log = journal;
    GameObject* spawner = GameObject::Create("spawner");
    auto& j = spawner->AddComponent<Journal>(&log);
    bool spawned = false;
    // The flag lets only the first Update create a child; otherwise each frame would add one more.
    // The lambda refers to locals of this test, so no frame may run after the test returns.
    j.onUpdate = [&] {
        if (spawned) return;
        spawned = true;
        GameObject::Create("child")->AddComponent<Journal>(&log);
    };
    log.clear();
    Frame();
    // The child wakes inside the spawner's Update, but gets neither Start nor Update in the frame
    // it was made in.
    EXPECT_EQ(log, (Strings{"spawner:Start", "spawner:Update", "child:Awake", "child:OnEnable"}));
    log.clear();
    Frame();
    // The child's Start comes before the update of the older spawner: pending starts are all run
    // before the first Update of the frame.
    EXPECT_EQ(log, (Strings{"child:Start", "spawner:Update", "child:Update"}));
}

TEST_F(SceneTest, DestroyIsDeferredToEndOfFrameAndRefsReadNullAfter) {
    Strings& log = journal;
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent->transform());
    child->AddComponent<Journal>(&log);
    Ref<GameObject> parentRef(parent);
    Ref<Journal> childJournal(child->GetComponent<Journal>());
    auto& killer = GameObject::Create("killer")->AddComponent<Journal>(&log);
    killer.onUpdate = [&] {
        // Destroy only marks the object, so the handle still reads as set inside the same Update.
        Object::Destroy(parentRef.Get());
        EXPECT_TRUE(parentRef);  // still there until the end of the frame
    };
    Frame();
    EXPECT_FALSE(parentRef);
    // Destroying the parent takes the child and its components along, so a handle to a component
    // two levels down empties too.
    EXPECT_FALSE(childJournal);
    EXPECT_NE(std::find(log.begin(), log.end(), "child:OnDestroy"), log.end());
    // Only the killer is left at the top level.
    EXPECT_EQ(Scene::Current().roots().size(), 1u);
}

TEST_F(SceneTest, DestroyImmediateDuringUpdateSkipsTheVictim) {
    Strings& log = journal;
    GameObject* first = GameObject::Create("first");
    GameObject* second = GameObject::Create("second");
    auto& a = first->AddComponent<Journal>(&log);
    second->AddComponent<Journal>(&log);
    Frame();
    log.clear();
    // Destroying twice through a handle: the second call finds nothing.
    Ref<GameObject> secondRef(second);
    // The first object updates before the second, so the victim disappears while its own turn in
    // the same frame is still to come.
    a.onUpdate = [&] {
        Object::DestroyImmediate(secondRef.Get());
        Object::DestroyImmediate(secondRef.Get());
    };
    Frame();
    // There is no "second:Update": the loop over behaviours has to cope with one vanishing ahead
    // of it. Each closing hook appears once despite the two calls.
    EXPECT_EQ(log, (Strings{"first:Update", "second:OnDisable", "second:OnDestroy"}));
    Frame();
    EXPECT_EQ(log.back(), "first:Update");
}

TEST_F(SceneTest, HandleOfReusedSlotStaysNull) {
    Ref<GameObject> old(GameObject::Create("old"));
    // Both numbers are read while the object lives, as nothing can be asked of it after the next
    // line.
    const std::uint32_t slot = old->slotIndex(), generation = old->slotGeneration();
    Object::DestroyImmediate(old.Get());
    // New objects take the freed slots: one of the next few lands on the old object's slot.
    GameObject* fresh = nullptr;
    // Four attempts are allowed, because the first object made need not land on the slot just
    // freed.
    for (int i = 0; i < 4 && !fresh; ++i) {
        GameObject* made = GameObject::Create("fresh");
        if (made->slotIndex() == slot) fresh = made;
    }
    ASSERT_NE(fresh, nullptr) << "the freed slot was not reused";
    // The slot index is the same again, so only the changed generation tells the old handle that
    // its object is gone.
    EXPECT_NE(fresh->slotGeneration(), generation);
    EXPECT_FALSE(old);
    EXPECT_EQ(old.Get(), nullptr);
    EXPECT_EQ(Ref<GameObject>(fresh).Get(), fresh);
}

TEST_F(SceneTest, ExceptionInUpdateIsLoggedAndFrameGoesOn) {
    Strings& log = journal;
    auto& thrower = GameObject::Create("thrower")->AddComponent<Journal>(&log);
    // The journal notes the hook before it calls this function, so the thrower's Update is still
    // listed.
    thrower.onUpdate = [] { throw std::runtime_error("boom"); };
    // Made second so that its Update comes after the one that throws; its entry at the end shows
    // that the frame went on.
    GameObject::Create("after")->AddComponent<Journal>(&log);
    std::string error;
    // The sink writes into a local variable and therefore has to be removed before the test
    // returns.
    const int sink = Log::AddSink([&](const LogEntry& e) {
        if (e.level == LogLevel::Error) error = e.text;
    });
    Frame();
    Log::RemoveSink(sink);
    // The message has to name the class and hook as well as the exception's own text.
    EXPECT_NE(error.find("Journal::Update"), std::string::npos) << error;
    EXPECT_NE(error.find("boom"), std::string::npos);
    EXPECT_EQ(log.back(), "after:Update");
}

// Keeps the received calls in order, so a test can see which messages arrived and with what
// argument.
class Receiver : public Behaviour {
public:
    void OnRewardVideo(const std::string& arg) { received.push_back(arg); }
    void Ping() { received.push_back("ping"); }
    std::vector<std::string> received;
};

TEST_F(SceneTest, SendMessageReachesRegisteredMethodsOnActiveObjects) {
    // Messages are looked up by text, so a method can be reached only after it has been registered
    // under a name for its type.
    MessageTable::Register<Receiver>("OnRewardVideo", &Receiver::OnRewardVideo);
    MessageTable::Register<Receiver>("Ping", &Receiver::Ping);
    GameObject* go = GameObject::Create("ads");
    auto& r = go->AddComponent<Receiver>();
    // The result counts the receivers reached: one here, and 0 for an unregistered name or an
    // inactive object.
    EXPECT_EQ(go->SendMessage("OnRewardVideo", "1"), 1);
    EXPECT_EQ(go->SendMessage("Ping"), 1);
    EXPECT_EQ(go->SendMessage("Unknown", "x"), 0);
    go->SetActive(false);
    EXPECT_EQ(go->SendMessage("OnRewardVideo", "0"), 0);
    // The "0" sent to the inactive object was dropped, not kept for later.
    EXPECT_EQ(r.received, (Strings{"1", "ping"}));
}

TEST_F(SceneTest, FindObjectOfTypeAndFindByPathSkipInactive) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", a->transform());
    auto& r = b->AddComponent<Receiver>();
    EXPECT_EQ(Scene::Current().FindObjectOfType<Receiver>(), &r);
    EXPECT_EQ(GameObject::Find("A/B"), b);
    // A bare name also finds an object that is not at the top level.
    EXPECT_EQ(GameObject::Find("B"), b);
    // Only the parent is switched off, yet B drops out of the lookups with it.
    a->SetActive(false);
    EXPECT_EQ(Scene::Current().FindObjectOfType<Receiver>(), nullptr);
    // The argument true asks for inactive objects as well.
    EXPECT_EQ(Scene::Current().FindObjectOfType<Receiver>(true), &r);
    EXPECT_EQ(GameObject::Find("A/B"), nullptr);
}

TEST_F(SceneTest, LoadEmptyKeepsOnlySurvivors) {
    GameObject* keep = GameObject::Create("Launch");
    keep->SetDontDestroyOnLoad();
    GameObject::Create("level");
    Scene::Current().LoadEmpty();
    ASSERT_EQ(Scene::Current().roots().size(), 1u);
    EXPECT_EQ(Scene::Current().roots()[0], keep);
}

TEST_F(SceneTest, StageHooksRunInFrameOrder) {
    Strings& log = journal;
    auto& j = GameObject::Create("b")->AddComponent<Journal>(&log);
    j.onUpdate = [&] { log.push_back("update"); };
    Scene& s = Scene::Current();
    std::vector<int> hooks;
    // The hooks are added in an order other than the one they run in, so the result shows sorting
    // by stage and not by registration. Each hook keeps its own copy of its name.
    for (auto [stage, name] : {std::pair{FrameStage::Render, "render"},
                               {FrameStage::PlatformEvents, "events"},
                               {FrameStage::Tweens, "tweens"},
                               {FrameStage::FixedUpdate, "physics"},
                               {FrameStage::Animation, "anim"},
                               {FrameStage::Routines, "routines"}})
        hooks.push_back(s.AddStageHook(stage, name, [&log, n = std::string(name)] { log.push_back(n); }));
    log.clear();
    Frame();
    // The hooks write into this test's journal, so they must not outlive it.
    for (int h : hooks) s.RemoveStageHook(h);
    // Start and Update of behaviours come after physics and before routines, and all pending work
    // of the frame is done when render runs.
    EXPECT_EQ(log,
              (Strings{"events", "physics", "b:Start", "b:Update", "update", "routines", "tweens", "anim", "render"}));
}

}  // namespace
