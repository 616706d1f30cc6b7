// The small scene proxies: AnimProxy's pop-in timing, RotateProxy's spin, BodyProxy's and
// CreatePoint's authoring operations on a template's parts and meshes.
#include <gtest/gtest.h>

#include "engine/assets/template.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "game/battle/doll_proxies.h"
#include "game/battle/link_proxy.h"
#include "tests/game/support/game_harness.h"
#include "tests/game/support/log_capture.h"

namespace {

// Each test builds a small scene in code, drives one proxy component and checks the transforms,
// names, components or log lines that result. The pop-in and spin tests measure behaviour over
// time, so they advance the harness by frames or seconds before looking. The body and point tests
// call the proxy's methods directly and read the outcome at once, with no frame in between. Their
// steps build on each other: each call works on what the one before it left in the scene.
TEST(Proxies, AnimProxyPopsItsObjectsInOneAfterAnother) {
    GameHarness game;
    engine::GameObject* host = engine::GameObject::Create("host");
    // The host stays inactive while the list is filled, because activation is what turns
    // animPartList into animDic and shrinks the items to zero; both are checked right after
    // SetActive(true), before a frame runs.
    host->SetActive(false);
    std::vector<engine::GameObject*> items;
    auto& anim = host->AddComponent<AnimProxy>();
    for (float delay : {0.1f, 0.1f, 0.3f}) {
        items.push_back(engine::GameObject::Create("item", host->transform()));
        anim.animPartList.push_back({delay, items.back()});
    }
    anim.animPartList.push_back({0.05f, items[0]});  // a later entry for an object replaces its delay
    host->SetActive(true);
    ASSERT_EQ(anim.animDic.size(), 3u);
    for (engine::GameObject* item : items) EXPECT_EQ(item->transform()->localScale(), engine::Vector3(0));
    // Waits of 0.05, 0.1 and 0.3 s one after another: growth starts at 0.05, 0.15 and 0.45 s.
    std::vector<int> started(3, -1);
    for (int frame = 1; frame <= 60; ++frame) {
        game.Frame();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (started[i] < 0 && items[i]->transform()->localScale().x > 0) started[i] = frame;
    }
    // At 60 frames a second the starts fall after 3, 9 and 27 frames, and growth first shows one
    // frame later: 4, 10 and 28, give or take one for rounding.
    EXPECT_NEAR(started[0], 4, 1);
    EXPECT_NEAR(started[1], 10, 1);
    EXPECT_NEAR(started[2], 28, 1);
    for (engine::GameObject* item : items) EXPECT_EQ(item->transform()->localScale(), engine::Vector3(1));
}

TEST(Proxies, RotateProxySpinsAtItsRate) {
    GameHarness game;
    auto& spin = engine::GameObject::Create("spinner")->AddComponent<RotateProxy>();
    spin.speed = {0, 90, 0};
    game.Seconds(0.5f);
    // 90 degrees a second for 0.5 s makes 45; one frame turns 1.5 degrees, so the tolerance is too
    // tight to hide a missed or doubled frame.
    EXPECT_NEAR(spin.transform()->localEulerAngles().y, 45, 0.5f);
}

TEST(Proxies, BodyProxyCollectsRenamesMountsAndHidesTheParts) {
    GameHarness game;
    LogCapture log;
    engine::GameObject* body = engine::GameObject::Create("doll");
    engine::GameObject* hips = engine::GameObject::Create("Hips", body->transform());
    engine::GameObject* part = engine::GameObject::Create("HipsLink", hips->transform());
    // This part already carries a LinkProxy with one null entry, to show that Load empties an
    // existing list, while HipsLink starts without the component and gains it.
    engine::GameObject::Create("ArmLink", part->transform())->AddComponent<LinkProxy>().linkList = {nullptr};
    engine::GameObject::Create("Hand", part->transform());
    auto& proxy = body->AddComponent<BodyProxy>();
    proxy.Load();
    ASSERT_EQ(proxy.skinList.size(), 2u);
    EXPECT_EQ(proxy.skinList[0]->name(), "HipsLink");
    EXPECT_TRUE(part->GetComponent<LinkProxy>());
    EXPECT_TRUE(proxy.skinList[1]->GetComponent<LinkProxy>()->linkList.empty());
    EXPECT_TRUE(LogCapture::Has(log.infos, "加载到2个部位"));
    proxy.ReName();
    // The suffix is appended even to a name that already ends in it, so a second ReName would
    // lengthen the names again.
    EXPECT_EQ(part->name(), "HipsLinkLink");
    proxy.HideSkin();
    EXPECT_FALSE(part->activeSelf());
    proxy.ShowSkin();
    EXPECT_TRUE(part->activeSelf());
    // Hips was not collected by Load and has no LinkProxy; adding it by hand shows that Mount
    // works from skinList, whatever the entry's name.
    proxy.skinList.emplace_back(hips->transform());
    proxy.Mount();
    EXPECT_TRUE(hips->GetComponent<LinkProxy>());
}

TEST(Proxies, CreatePointPutsABallOnEveryDistinctVertex) {
    GameHarness game;
    LogCapture log;
    engine::GameObject* root = engine::GameObject::Create("model");
    engine::GameObject* mesh = engine::GameObject::Create("mesh", root->transform());
    auto& renderer = mesh->AddComponent<engine::MeshRenderer>();
    renderer.SetPrimitive(engine::PrimitiveType::Cube);
    auto& points = root->AddComponent<CreatePoint>();
    points.Create();
    EXPECT_FALSE(log.errors.empty());  // no ball template: said, and nothing made
    points.ball = engine::Template::FromJson({{"name", "ball"}, {"transform", {{"scale", 2}}}}, "test/ball");
    points.Load();
    points.Create();
    EXPECT_EQ(points.ballList.size(), 8u);  // a cube's corners, shared by its faces
    // The balls hang under the object that owns the mesh, not under the root that carries
    // CreatePoint.
    EXPECT_EQ(mesh->transform()->childCount(), 8);
    EXPECT_FLOAT_EQ(points.ballList[0]->transform()->localScale().x, 0.02f);
    for (const char* text : {"加载完成", "生成完成"}) EXPECT_TRUE(LogCapture::Has(log.infos, text)) << text;
    points.Clear();
    EXPECT_EQ(mesh->transform()->childCount(), 0);
    EXPECT_TRUE(LogCapture::Has(log.infos, "清除完成"));
    // Remove takes the component off its own object, so the reference must not be used after this
    // call.
    points.Remove();
    EXPECT_FALSE(root->GetComponent<CreatePoint>());
    EXPECT_TRUE(LogCapture::Has(log.infos, "移除脚本"));
}

}  // namespace
