// The doll always in view: on each screen class, with and without a banner, every doll the game
// builds stands wholly in the free part of the screen, below the battle window's heads-up
// controls and above the weapon in hand (and the banner). The free part is read from the real
// rectangles of the open battle window and the weapon's meshes; each doll's rectangle is its
// balls projected through the main camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/base/format.h"
#include "engine/physics/collider.h"
#include "engine/platform/desktop_host.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "game/battle/doll_info.h"
#include "game/battle/doll_mgr.h"
#include "game/levels/level_mgr.h"
#include "game/ui/battle_window.h"
#include "game/ui/window_mgr.h"
#include "game/weapons/weapon_info.h"
#include "game/weapons/weapon_mgr.h"
#include "tests/game/support/game_harness.h"

namespace {

using engine::Rect;
using engine::Vector3;

struct Ball {
    Vector3 centre;
    float radius;
};

// Screen bounds, pixels from the lower left.
struct Bounds {
    float left = std::numeric_limits<float>::max(), bottom = left;
    float right = std::numeric_limits<float>::lowest(), top = right;
    void Add(float x, float y) {
        left = std::min(left, x), right = std::max(right, x);
        bottom = std::min(bottom, y), top = std::max(top, y);
    }
};

// The balls of a doll's skin in the world, as its template stands them in the arena.
std::vector<Ball> DollBalls(engine::GameObject& doll) {
    std::vector<Ball> balls;
    for (engine::SphereCollider* c : doll.GetComponentsInChildren<engine::SphereCollider>(true)) {
        if (!c->gameObject()->CompareTag("Ball")) continue;
        const engine::Transform* t = c->transform();
        const Vector3 scale = t->lossyScale();
        balls.push_back({t->TransformPoint(c->center()), c->radius() * std::max({scale.x, scale.y, scale.z})});
    }
    return balls;
}

// Every doll code the game builds (each normal layout's five stages, each VIP layout's one),
// with its balls; read once, the arena does not change with the screen.
const std::map<int, std::vector<Ball>>& AllDolls() {
    static const std::map<int, std::vector<Ball>> dolls = [] {
        std::map<int, std::vector<Ball>> out;
        const LevelMgr& levels = LevelMgr::Instance();
        std::vector<int> codes;
        for (int layout : levels.normalList)
            for (int stage = 1; stage <= LevelMgr::STAGE_COUNT; ++stage) codes.push_back(layout * 1000 + stage);
        for (int layout : levels.vipList) codes.push_back(layout * 1000 + 1);
        for (int code : codes) {
            const auto tmpl = engine::Resources::Load<engine::Template>(engine::Format("Prefab/Role/Doll{0}", code));
            EXPECT_TRUE(tmpl) << "doll " << code << " has no template";
            if (!tmpl) continue;
            engine::GameObject* doll = engine::Instantiate(tmpl);
            out[code] = DollBalls(*doll);
            engine::Object::DestroyImmediate(doll);
            engine::Resources::UnloadUnusedAssets();
        }
        return out;
    }();
    return dolls;
}

Bounds ProjectBalls(const engine::Camera& camera, const std::vector<Ball>& balls) {
    const Vector3 up = camera.transform()->up(), right = camera.transform()->right();
    Bounds b;
    for (const Ball& ball : balls)
        for (const Vector3& edge : {up, -up, right, -right}) {
            const Vector3 p = camera.WorldToScreenPoint(ball.centre + edge * ball.radius);
            b.Add(p.x, p.y);
        }
    return b;
}

// The weapon in hand on screen: the corners of its meshes' bounds.
Bounds ProjectWeapon(const engine::Camera& camera, engine::GameObject& weapon) {
    Bounds b;
    for (engine::MeshRenderer* r : weapon.GetComponentsInChildren<engine::MeshRenderer>()) {
        if (!r->mesh() || !r->enabled()) continue;
        const engine::Bounds& local = r->mesh()->bounds();
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 p =
                local.center + Vector3(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1) * local.extents;
            const Vector3 s = camera.WorldToScreenPoint(r->transform()->TransformPoint(p));
            b.Add(s.x, s.y);
        }
    }
    return b;
}

struct Screen {
    const char* name;
    int width, height;
    friend void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }
};

class DollInView : public testing::TestWithParam<std::tuple<Screen, bool>> {
protected:
    void TearDown() override { engine::NativeHost::Set(nullptr); }
};

TEST_P(DollInView, EveryDollStandsBetweenTheHeadsUpControlsAndTheWeapon) {
    const Screen screen = std::get<0>(GetParam());  // plain names: lambdas capture them
    const bool banner = std::get<1>(GetParam());
    GameHarness game({.width = screen.width, .height = screen.height});
    if (banner) {
        engine::DesktopHost::Settings settings;
        settings.mode = engine::AdsMode::Watch;
        engine::NativeHost::Set(std::make_unique<engine::DesktopHost>(settings));
        engine::NativeHost::Current().CallActivity("callJava", {"ShowBanner", "0"});
    }
    game.Boot();
    ASSERT_TRUE(game.Click("MainWindow", "Root/btnStart")) << game.lastError;
    game.Seconds(1);
    const engine::Camera* camera = engine::Camera::main();
    BattleWindow* window = BattleWindow::Instance();
    WeaponInfo* weapon = WeaponMgr::Instance().CurWeaponInfo();
    ASSERT_TRUE(camera && window && weapon && weapon->ItemGO());
    ASSERT_TRUE(WindowMgr::Instance().IsOpen("BattleWindow"));

    // The free part: under the lowest of the header, the bar and the buttons ...
    float top = static_cast<float>(screen.height);
    for (const char* path : {"Root/StageRoot/bgMoney", "Root/StageRoot/Level", "Root/fillBg", "Root/btnRetry",
                             "Root/btnSetting", "Root/btnStore"}) {
        const engine::Transform* t = window->transform()->Find(path);
        ASSERT_TRUE(t && t->isRect()) << path;
        top = std::min(top, engine::ui::ScreenRect(*static_cast<const engine::RectTransform*>(t)).y);
    }
    // ... and over the weapon at rest, which itself stands clear of the banner.
    const Bounds gun = ProjectWeapon(*camera, *weapon->ItemGO());
    const float bannerTop = banner ? engine::DesktopHost::BannerRect(screen.width, screen.height).height : 0.0f;
    EXPECT_GE(gun.bottom, bannerTop - 1) << "the weapon reaches under the banner";
    const float bottom = std::max(gun.top, bannerTop);
    ASSERT_LT(bottom, top);

    const auto check = [&](int code, const Bounds& b) {
        EXPECT_LE(b.top, top) << "doll " << code << " reaches under the heads-up controls";
        EXPECT_GE(b.bottom, bottom) << "doll " << code << " stands behind the weapon or the banner";
        EXPECT_GE(b.left, 0) << "doll " << code << " leaves the screen on the left";
        EXPECT_LE(b.right, static_cast<float>(screen.width)) << "doll " << code << " leaves the screen on the right";
    };
    // The doll in play, as its idle animation moves it, and every doll's template pose.
    ASSERT_TRUE(DollMgr::Instance().curDollInfo);
    engine::GameObject* live = engine::GameObject::Find("DollRoot");
    ASSERT_TRUE(live);
    check(DollMgr::Instance().curDollInfo->id, ProjectBalls(*camera, DollBalls(*live)));
    const auto& dolls = AllDolls();
    EXPECT_EQ(dolls.size(), 143u);
    for (const auto& [code, balls] : dolls) check(code, ProjectBalls(*camera, balls));
}

INSTANTIATE_TEST_SUITE_P(
    ScreenClasses, DollInView,
    testing::Combine(testing::Values(Screen{"Phone540x960", 540, 960}, Screen{"Phone1080x1920", 1080, 1920},
                                     Screen{"PhoneX1080x2340", 1080, 2340}, Screen{"Ipad768x1024", 768, 1024},
                                     Screen{"Ipad1536x2048", 1536, 2048}),
                     testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<Screen, bool>>& p) {
        return std::string(std::get<0>(p.param).name) + (std::get<1>(p.param) ? "WithBanner" : "");
    });

}  // namespace
