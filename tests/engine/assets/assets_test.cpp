/*
 * Checks how JSON templates and text files are loaded through Resources and how Instantiate turns
 * a template into a tree of objects. The fixture points Resources at a temporary directory,
 * registers a reader for Linker and gathers logged errors through a sink. A typical test writes a
 * file there, loads it by its path without extension, and compares the built tree, the Awake
 * journal and the errors. One test feeds JSON straight to Template::FromJson instead.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "../scene/scene_fixture.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/base/log.h"
#include "engine/scene/layers.h"
#include "tests/engine/support/doll_layers.h"

using namespace engine;
using engine_test::DollLayers;
using namespace scene_test;

namespace {

// A component with a setting and a reference to another object of the same template.
struct Linker : Behaviour {
    float strength = 0;
    Ref<GameObject> target;
    // Sampled inside Awake, so a test can tell a reference filled in before Awake from one filled
    // in later.
    bool targetSetAtAwake = false;
    // Not owned; while it is null, Awake writes no entry.
    std::vector<std::string>* journal = nullptr;
    void Awake() override {
        targetSetAtAwake = static_cast<bool>(target);
        if (journal) journal->push_back(gameObject()->name() + ":Awake");
    }
};

// The Linker reader captures nothing, so it finds the running test's journal through this pointer,
// which SetUp sets before anything is instantiated.
std::vector<std::string>* gJournal = nullptr;

struct AssetsTest : SceneTest {
    std::filesystem::path dir;
    std::vector<std::string> errors;
    int sink = 0;

    void SetUp() override {
        SceneTest::SetUp();
        DollLayers::Name();
        // Per process: ctest runs the cases side by side.
        dir = std::filesystem::path(testing::TempDir()) / ("popdoll_assets_test_" + std::to_string(getpid()));
        // Process ids are reused, so files left by an earlier run could otherwise be loaded here.
        std::filesystem::remove_all(dir);
        // Opening an ofstream creates no directories; without this, Write would silently produce
        // nothing.
        std::filesystem::create_directories(dir / "Prefab/Env");
        Resources::SetRoot(dir);
        gJournal = &journal;
        ComponentRegistry::Register<Linker>("Linker", [](Linker& l, const nlohmann::json& j, TemplateContext& ctx) {
            l.strength = json_read::Float(j, "strength", 1);
            l.journal = gJournal;
            // The root's target "body/arm/hand" lies deeper in the tree than the component being
            // read, so the lookup is deferred. The callback holds the Linker by reference, which
            // must therefore stay in place until it runs.
            ctx.ResolveLater(json_read::String(j, "target"), [&l](GameObject* go) { l.target = go; });
        });
        // Warnings are not collected, so an empty list means no errors rather than no log lines.
        // The lambda holds this, hence its removal in TearDown.
        sink = Log::AddSink([this](const LogEntry& e) {
            if (e.level == LogLevel::Error) errors.push_back(e.text);
        });
    }
    void TearDown() override {
        Log::RemoveSink(sink);
        std::filesystem::remove_all(dir);
        SceneTest::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next Load. The target directory must already exist.
    void Write(const std::string& rel, const std::string& text) const { std::ofstream(dir / rel) << text; }
};

// References run both ways here: the root points down to the hand, and the hand points back up
// with an empty path. The ball takes tag and layer from a prototype but overrides its name, and
// the hidden branch starts inactive.
constexpr const char* kDoll = R"({
  "name": "Doll", "layer": "Skin",
  "transform": { "position": [1, 0, 0] },
  "prototypes": { "ball": { "name": "ball", "tag": "Ball", "layer": "Skin" } },
  "components": [ { "type": "Linker", "strength": 2.5, "target": "body/arm/hand" } ],
  "children": [
    { "name": "body", "children": [
        { "name": "arm", "transform": { "position": [0, 1, 0] }, "children": [
            { "name": "hand", "components": [ { "type": "Linker", "target": "" } ] },
            { "prototype": "ball", "name": "0", "transform": { "position": [0, 0, 0.1] } } ] } ] },
    { "name": "hidden", "active": false, "components": [ { "type": "Linker", "target": "body" } ] }
  ]
})";

TEST_F(AssetsTest, InstantiateBuildsNestedTreeWithSettingsReferencesAndAwake) {
    Write("Prefab/Env/Doll.json", kDoll);
    const auto tmpl = Resources::Load<Template>("Prefab/Env/Doll");
    ASSERT_TRUE(tmpl);
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetPosition({0, 0, 5});
    GameObject* doll = Instantiate(tmpl, parent->transform());
    ASSERT_TRUE(doll);
    EXPECT_EQ(doll->transform()->parent(), parent->transform());
    EXPECT_EQ(doll->layer(), DollLayers::Skin);
    // Local placement relative to the parent.
    EXPECT_FLOAT_EQ(doll->transform()->position().x, 1);
    // The template's z of 0 is added to the parent's 5; x stays 1 because the parent has none.
    EXPECT_FLOAT_EQ(doll->transform()->position().z, 5);

    auto* rootLinker = doll->GetComponent<Linker>();
    ASSERT_TRUE(rootLinker);
    EXPECT_FLOAT_EQ(rootLinker->strength, 2.5f);
    Transform* hand = doll->transform()->Find("body/arm/hand");
    ASSERT_TRUE(hand);
    EXPECT_EQ(rootLinker->target.Get(), hand->gameObject());
    EXPECT_TRUE(rootLinker->targetSetAtAwake);
    EXPECT_EQ(hand->GetComponent<Linker>()->target.Get(), doll);  // "" is the template root

    Transform* ball = doll->transform()->Find("body/arm/0");
    ASSERT_TRUE(ball);
    EXPECT_EQ(ball->gameObject()->tag(), "Ball");
    // The height comes from the arm at y 1; the ball's own offset of 0.1 is along z.
    EXPECT_FLOAT_EQ(ball->position().y, 1);

    // Awake ran for active objects only, parent first; the inactive one waits.
    EXPECT_EQ(journal, (std::vector<std::string>{"Doll:Awake", "hand:Awake"}));
    GameObject* hidden = doll->transform()->Find("hidden")->gameObject();
    EXPECT_FALSE(hidden->activeSelf());
    // The next check reads the journal without running a frame, so activation itself has to
    // trigger the delayed Awake.
    hidden->SetActive(true);
    EXPECT_EQ(journal.back(), "hidden:Awake");

    // A second copy is independent.
    GameObject* copy = Instantiate(tmpl);
    // References are resolved within each copy, so the two roots point at two different hands.
    EXPECT_NE(copy->GetComponent<Linker>()->target.Get(), rootLinker->target.Get());
    EXPECT_TRUE(errors.empty());
}

TEST_F(AssetsTest, WorldPositionStaysTakesTemplatePlacementAsWorld) {
    Write("Prefab/Env/Doll.json", kDoll);
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetPosition({0, 0, 5});
    GameObject* doll = Instantiate(Resources::Load<Template>("Prefab/Env/Doll"), parent->transform(), true);
    EXPECT_FLOAT_EQ(doll->transform()->position().x, 1);
    // With the last argument true the parent's 5 is not added, whereas the default call in the
    // previous test ends at z 5.
    EXPECT_FLOAT_EQ(doll->transform()->position().z, 0);
}

TEST_F(AssetsTest, MissingAndUnsafePathsYieldNullQuietly) {
    EXPECT_FALSE(Resources::Load<Template>("Prefab/Env/Nothing"));
    EXPECT_FALSE(Resources::Load<TextAsset>("../outside"));
    EXPECT_FALSE(Resources::Load<TextAsset>("/etc/passwd"));
    // A failed Load can be passed on directly: null in gives null out.
    EXPECT_EQ(Instantiate(nullptr), nullptr);
    EXPECT_TRUE(errors.empty());
}

TEST_F(AssetsTest, MalformedTemplateIsNullWithOneErrorNamingFileAndPosition) {
    // The list opened on the third line is closed by a brace, so that is the line the parser has
    // to name.
    Write("Prefab/Env/Broken.json", "{\n  \"name\": \"x\",\n  \"children\": [ }\n");
    EXPECT_FALSE(Resources::Load<Template>("Prefab/Env/Broken"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Broken.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("line 3"), std::string::npos) << errors[0];
}

// Files no template reader may fall over on: each is refused with one error line naming it.
TEST_F(AssetsTest, OutOfRangeNumbersAndDeepNestingAreRefusedNamingTheFile) {
    // Every opened level is closed again, so the text is well formed and its depth is the sole
    // reason to refuse it.
    std::string deep;
    constexpr int kLevels = 200000;
    for (int i = 0; i < kLevels; ++i) deep += R"({"name":"n","children":[)";
    deep += "{}";
    for (int i = 0; i < kLevels; ++i) deep += "]}";
    // 1e400 is valid JSON syntax but exceeds the largest double, about 1.8e308.
    const std::pair<const char*, std::string> cases[] = {
        {"Huge", R"({"name":"x","transform":{"position":[1e400,0,0]}})"},
        {"HugeSetting", R"({"name":"x","components":[{"type":"Linker","strength":-1e400}]})"},
        {"Deep", deep},
        {"DeepList", std::string(100000, '[') + std::string(100000, ']')},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        // Without this the count of one would include lines from earlier cases.
        errors.clear();
        Write(std::string("Prefab/Env/") + name + ".json", text);
        EXPECT_FALSE(Resources::Load<Template>(std::string("Prefab/Env/") + name));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(std::string(name) + ".json"), std::string::npos) << errors[0];
    }
}

TEST_F(AssetsTest, ATreeNestedTooDeepIsBuiltToTheLimitWithOneError) {
    nlohmann::json node = {{"name", "leaf"}};
    // Wraps the leaf from the inside out, giving 3 * kDeepestNesting + 1 levels, which is 769 for
    // a limit of 256.
    for (int i = 0; i < 3 * kDeepestNesting; ++i)
        node = nlohmann::json{{"name", "n"}, {"children", nlohmann::json::array({std::move(node)})}};
    GameObject* go = Instantiate(Template::FromJson(std::move(node), "Prefab/Deep", "deep.json"));
    ASSERT_TRUE(go);
    // Starts at 1 to count the root, then follows the single child of each level.
    int depth = 1;
    for (Transform* t = go->transform(); t->childCount() > 0; t = t->GetChild(0)) ++depth;
    EXPECT_EQ(depth, kDeepestNesting);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Prefab/Deep"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("deeper than 256"), std::string::npos) << errors[0];
}

TEST_F(AssetsTest, UnknownComponentAndBadReferenceAreLoggedAndSkipped) {
    Write("Prefab/Env/Odd.json",
          R"({"name":"odd","components":[{"type":"NoSuchThing"},{"type":"Linker","target":"missing/child"}]})");
    GameObject* go = Instantiate(Resources::Load<Template>("Prefab/Env/Odd"));
    ASSERT_TRUE(go);
    ASSERT_TRUE(go->GetComponent<Linker>());
    EXPECT_FALSE(go->GetComponent<Linker>()->target);
    ASSERT_EQ(errors.size(), 2u);
    // The unknown type is reported first, while components are read; the missing target follows
    // when references are resolved.
    EXPECT_NE(errors[0].find("NoSuchThing"), std::string::npos);
    EXPECT_NE(errors[1].find("missing/child"), std::string::npos);
}

TEST_F(AssetsTest, CacheSharesUntilUnusedThenReloads) {
    std::filesystem::create_directories(dir / "refdata");
    Write("refdata/shop.txt", "id\tname\n1001\tknife\n");
    auto a = Resources::Load<TextAsset>("refdata/shop");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text, "id\tname\n1001\tknife\n");
    // Compares pointers, not texts: the second load must return the very same object.
    EXPECT_EQ(Resources::Load<TextAsset>("refdata/shop"), a);
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 0u);
    // The cache is now the last holder, so the next sweep may drop the entry; before this, the
    // same call freed 0.
    a.reset();
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 1u);
    Write("refdata/shop.txt", "changed");
    auto b = Resources::Load<TextAsset>("refdata/shop");
    EXPECT_EQ(b->text, "changed");
}

}  // namespace
