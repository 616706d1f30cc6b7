// The game-over, shop and offer windows drawn headless from their real templates and captured to
// <build>/ui_windows/<window>_<height>.png, so that the screens can be looked at; each must draw
// without a missing sprite or font, with its main control where it belongs in its colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/platform/backend.h"
#include "engine/render/image_io.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"
#include "game/core/local_save.h"
#include "game/economy/shop_mgr.h"
#include "game/refdata/ref_data_mgr.h"
#include "game/ui/offer_windows.h"
#include "game/weapons/weapon_mgr.h"
#include "tests/game/ui_windows/windows_fixture.h"

namespace windows_test {
namespace {

struct Shot {
    const char* window;
    const char* control;  ///< drawn at its centre in the colour below
    engine::Vector3 rgb;  ///< roughly, 0..255
    int width, height;
};

class RewardShots : public WindowsTest, public testing::WithParamInterface<Shot> {
protected:
    static void SetUpTestSuite() { backend = engine::platform::CreateBackend(true, 1536, 2340); }
    static void TearDownTestSuite() { backend.reset(); }
    static inline std::unique_ptr<engine::platform::PlatformBackend> backend;
};

std::string ShotName(const Shot& s) {
    return std::string(s.window) + "_" + std::to_string(s.height);
}
void PrintTo(const Shot& s, std::ostream* os) {
    *os << ShotName(s);
}

TEST_P(RewardShots, DrawsFinished) {
    const Shot& s = GetParam();
    ASSERT_TRUE(backend && backend->graphicsReady()) << "no OpenGL ES 3 context for the headless backend";
    engine::Screen::SetSize(s.width, s.height);
    BattleMgr::Instance().Init();
    // Level 4 with some gold and the first reward used up, so every part of a screen shows.
    LocalSave::SetInt(LevelMgr::LEVEL, 4);
    LocalSave::SetBool(LevelMgr::FIRST_REWARD, false);
    CurrencyMgr::Instance().SetCurrentGold(1250);
    RefDataMgr::Instance().InitBasic();
    WeaponMgr::Instance() = WeaponMgr();
    WeaponMgr::Instance().Init();
    ShopMgr::Instance() = ShopMgr();
    ShopMgr::Instance().Init();
    InitLevels();
    LevelMgr::Instance().isReward = true;
    LevelMgr::Instance().SetIsVip(std::string(s.window) == "VipGameOverWindow");
    log.Clear();
    WindowMgr::Instance().OpenWindow(s.window);
    if (std::string(s.window) == "NewWeaponWindow") NewWeaponWindow::Instance()->SetData(1003);
    if (std::string(s.window) == "TryWeaponWindow") TryWeaponWindow::Instance()->SetData(1017);
    Frames(40);

    const std::filesystem::path dir = std::filesystem::path(POPDOLL_BUILD_DIR) / "ui_windows";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / (ShotName(s) + ".png")).string();
    std::filesystem::remove(file);
    engine::Screen::Capture(file);
    engine::RenderScene(s.width, s.height);
    engine::Renderer::Get().WriteCaptures(s.width, s.height);
    for (const std::string& e : log.errors)
        // The reward doll of level 1 has no template of its own: the first reward doll stands in.
        EXPECT_NE(e.find("UIDoll"), std::string::npos) << e;

    std::string why;
    const engine::render::Image shot = engine::render::ReadImageFile(file, &why);
    ASSERT_FALSE(shot.empty()) << why;
    engine::GameObject* control = Object(s.window, s.control);
    ASSERT_NE(control, nullptr) << s.control;
    // The control's commonest colour (in steps of 32) over its rectangle on the screen.
    const engine::Rect area = engine::ui::ScreenRect(*control->rectTransform());
    std::map<int, int> counts;
    for (int y = static_cast<int>(area.y); y < static_cast<int>(area.y + area.height); ++y)
        for (int x = static_cast<int>(area.x); x < static_cast<int>(area.x + area.width); ++x) {
            if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) continue;
            const std::uint8_t* p = &shot.rgba[(static_cast<std::size_t>(y) * shot.width + x) * 4];
            ++counts[(p[0] / 32) * 64 + (p[1] / 32) * 8 + p[2] / 32];
        }
    ASSERT_FALSE(counts.empty()) << s.control << " is off the screen";
    const int bin =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    const engine::Vector3 seen(bin / 64 * 32 + 16, bin / 8 % 8 * 32 + 16, bin % 8 * 32 + 16);
    EXPECT_LT(glm::distance(seen, s.rgb), 70.0f)
        << s.control << " drawn mostly as " << seen.x << "," << seen.y << "," << seen.z;
}

constexpr engine::Vector3 kOrange{250, 170, 60}, kEntry{140, 130, 150};

INSTANTIATE_TEST_SUITE_P(Reward, RewardShots,
                         testing::Values(Shot{"GameOverWindow", "Root/RewardRoot/adRoot/btnAD", kOrange, 1080, 1920},
                                         Shot{"GameOverWindow", "Root/RewardRoot/adRoot/btnAD", kOrange, 1080, 2340},
                                         Shot{"GameOverWindow", "Root/RewardRoot/adRoot/btnAD", kOrange, 1536, 2048},
                                         Shot{"VipGameOverWindow", "Root/RewardRoot/adRoot/btnAD", kOrange, 1080, 1920},
                                         Shot{"ShopWindow", "Root/BGRoot/BG/SR", kEntry, 1080, 1920},
                                         Shot{"ShopWindow", "Root/BGRoot/BG/SR", kEntry, 1536, 2048},
                                         Shot{"NewWeaponWindow", "Root/bgBlack/ADRoot/btnAD", kOrange, 1080, 1920},
                                         Shot{"TryWeaponWindow", "Root/bgBlack/btnAD", kOrange, 1080, 1920},
                                         Shot{"VipEnterWindow", "Root/bgBlack/btnAD", kOrange, 1080, 1920}),
                         [](const testing::TestParamInfo<Shot>& p) { return ShotName(p.param); });

}  // namespace
}  // namespace windows_test
