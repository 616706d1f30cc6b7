/*
 * Exercises the object pool and the asset loaders against a throwaway asset folder on disk. Two
 * templates there share the file name Bullet3 but sit at different heights, so a clone's y tells
 * which file it came from. Error lines are collected while a test runs and compared as whole
 * strings, which pins the exact texts and shows which loads stay quiet. Scene, pool and asset root
 * are shared by the whole process, so the fixture resets scene and pool both before and after each
 * test.
 */
#include "game/core/object_pool.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "game/core/local_asset_mgr.h"

using engine::GameObject;
using engine::Vector3;

namespace {

struct PoolTest : testing::Test {
    std::filesystem::path dir;
    std::vector<std::string> errors;
    int sink = 0;

    void SetUp() override {
        engine::Scene::ResetForTests();
        ObjectPool::Instance().Clear();
        // The process id keeps test processes that run side by side from deleting each other's
        // files.
        dir = std::filesystem::path(testing::TempDir()) / ("popdoll_pool_" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        for (const char* folder : {"Prefab/Bullet", "Prefab/Other", "refdata"})
            std::filesystem::create_directories(dir / folder);
        std::ofstream(dir / "Prefab/Bullet/Bullet3.json") << R"({"name":"Bullet3","transform":{"position":[0,1,0]}})";
        std::ofstream(dir / "Prefab/Other/Bullet3.json") << R"({"name":"Other","transform":{"position":[0,9,0]}})";
        engine::Resources::SetRoot(dir);
        ObjectPool::Instance().Init();
        // Added last, so errors logged during set-up are not counted. The lambda holds this, so
        // TearDown must remove the sink before the fixture goes away.
        sink = engine::Log::AddSink([this](const engine::LogEntry& e) {
            if (e.level == engine::LogLevel::Error) errors.push_back(e.text);
        });
    }
    void TearDown() override {
        engine::Log::RemoveSink(sink);
        ObjectPool::Instance().Clear();
        engine::Scene::ResetForTests();
        std::filesystem::remove_all(dir);
    }
};

TEST_F(PoolTest, HandsOutNamedClonesAndReusesOldestRecycledFirst) {
    ObjectPool& pool = ObjectPool::Instance();
    GameObject* a = pool.Get("Bullet", "Bullet3", false);
    GameObject* b = pool.Get("Bullet", std::string("Bullet3"), false);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->name(), "Bullet3(Clone)");
    EXPECT_EQ(b->name(), "Bullet3(Clone)");
    EXPECT_EQ(a->transform()->parent(), pool.PoolTrans());
    EXPECT_FLOAT_EQ(a->transform()->localPosition().y, 1);  // the template's placement

    // b goes back before a, so the calls below must return b first: idle clones form a queue, not
    // a stack.
    pool.Recycle(b, true);
    pool.Recycle(a, true);
    EXPECT_FALSE(a->activeSelf());
    // Idle clones are counted under the clone's own name with its suffix, not under the template
    // name given to Get.
    EXPECT_EQ(pool.IdleCount("Bullet3(Clone)"), 2u);
    EXPECT_EQ(pool.Get("Bullet", "Bullet3", false), b);
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(pool.Get("Bullet", "Bullet3", false), a);
}

TEST_F(PoolTest, ResetPlacesAtLocalZeroOtherwiseKeepsWorldPlacement) {
    ObjectPool& pool = ObjectPool::Instance();
    GameObject* holder = GameObject::Create("holder");
    holder->transform()->SetPosition({5, 0, 0});
    // With true the template's y of 1 is dropped: local zero under a holder at x 5 is world x 5.
    GameObject* o = pool.Get("Bullet", "Bullet3", holder->transform(), true);
    EXPECT_EQ(o->transform()->localPosition(), Vector3(0));
    EXPECT_FLOAT_EQ(o->transform()->position().x, 5);

    o->transform()->SetPosition({1, 2, 3});
    pool.Recycle(o, false);
    EXPECT_EQ(o->transform()->parent(), holder->transform());  // left where it was, inactive
    EXPECT_FALSE(o->activeSelf());
    GameObject* other = GameObject::Create("other");
    other->transform()->SetPosition({-4, 0, 0});
    // World placement survives the change of parent: under a parent at x -4, world x 1 means local
    // x 5.
    EXPECT_EQ(pool.Get("Bullet", "Bullet3", other->transform(), false), o);
    EXPECT_EQ(o->transform()->parent(), other->transform());
    EXPECT_FLOAT_EQ(o->transform()->position().x, 1);
    EXPECT_FLOAT_EQ(o->transform()->position().z, 3);
}

TEST_F(PoolTest, SameNameInAnotherFolderSharesTheFirstTemplate) {
    ObjectPool& pool = ObjectPool::Instance();
    // This clone is not recycled, so the next Get has to make a new one, and it still uses the
    // template already held under that name.
    pool.Get("Bullet", "Bullet3", true);
    GameObject* fromOther = pool.Get("Other", "Bullet3", false);
    EXPECT_FLOAT_EQ(fromOther->transform()->localPosition().y, 1);  // Bullet's, not Other's
}

TEST_F(PoolTest, MissingTemplateLogsLoaderTextAndYieldsNothing) {
    EXPECT_EQ(ObjectPool::Instance().Get("Bullet", "Bullet99", true), nullptr);
    EXPECT_EQ(errors, std::vector<std::string>{"Failed Load_UIPrefab from Prefab/Bullet/Bullet99"});
}

TEST_F(PoolTest, AssetLoadersLogTheirFixedTexts) {
    LocalAssetMgr& assets = LocalAssetMgr::Instance();
    bool called = false;
    assets.Load_RefData("shop", [&](std::shared_ptr<engine::TextAsset> t) {
        called = true;
        EXPECT_EQ(t, nullptr);
    });
    // No frame has run since the call, so the callback came before Load_RefData returned, even
    // though the load failed.
    EXPECT_TRUE(called);
    EXPECT_EQ(assets.Load_UI("MainWindow"), nullptr);
    EXPECT_EQ(assets.Load_Prefab("Env/Env", false), nullptr);  // quiet
    EXPECT_EQ(assets.Load_UIPrefab("WindowMask"), nullptr);
    EXPECT_EQ(assets.LoadFile("Level", "Doll1001", false), nullptr);  // quiet
    EXPECT_EQ(assets.LoadFile("Level", "Doll1001", true), nullptr);
    // Six loads fail but four lines are logged: the two calls that pass false add nothing.
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "Failed Load_RefData from refdata/shop", "Failed UIPrb_Local from ui/Win_MainWindow",
                          "Failed Load_UIPrefab from ui/Prefab/WindowMask", "Failed LoadFile from Level/Doll1001"}));
}

}  // namespace
