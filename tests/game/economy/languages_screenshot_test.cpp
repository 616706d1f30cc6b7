// Every window of the game in both languages on a phone and a tablet: booted headless, each
// window opened as the game opens it, drawn and captured to <build>/languages/<lang>_<size>_<window>.png
// so that the screens can be looked at. In English every caption has its text, and each
// translated caption lies inside its rectangle at the size it is drawn: no line cut off, no word
// broken, nothing past the sides.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/captions.h"
#include "engine/platform/backend.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/battle/ball_cluster.h"
#include "game/battle/doll_info.h"
#include "game/battle/doll_mgr.h"
#include "game/core/game_state_mgr.h"
#include "game/core/local_save.h"
#include "game/core/send.h"
#include "game/ui/base_window.h"
#include "game/ui/window_mgr.h"
#include "tests/game/support/game_harness.h"

namespace {

struct Screen {
    const char* language;
    int width, height;
};
std::string Name(const Screen& s) {
    return std::string(s.language) + "_" + std::to_string(s.width) + "x" + std::to_string(s.height);
}
void PrintTo(const Screen& s, std::ostream* os) {
    *os << Name(s);
}

class EveryWindow : public testing::TestWithParam<Screen> {
protected:
    static void SetUpTestSuite() { backend = engine::platform::CreateBackend(true, 1536, 2340); }
    static void TearDownTestSuite() { backend.reset(); }
    static inline std::unique_ptr<engine::platform::PlatformBackend> backend;

    // Checks the open window's captions and captures the screen as it stands.
    void Look(const std::string& window) {
        SCOPED_TRACE(window);
        const BaseWindow* w = WindowMgr::Instance().GetWindow(window);
        ASSERT_TRUE(w && WindowMgr::Instance().IsOpen(window));
        engine::Canvas::RebuildAll();
        for (engine::Text* t : w->GetComponentsInChildren<engine::Text>()) {
            if (!t->translated()) continue;
            const engine::Rect r = t->rectTransform()->rect();
            if (r.width <= 0 || r.height <= 0) continue;
            const float scale = engine::ui::ScreenRect(*t->rectTransform()).width / r.width;
            const engine::TextLayout l = t->ResolvedFont().Layout(t->shownText(), r, t->settings(scale));
            const std::string what = t->gameObject()->name() + " '" + t->shownText() + "'";
            EXPECT_FALSE(l.brokeWord) << what;
            EXPECT_LE(l.size.x, r.width + 0.5f) << what;
            EXPECT_LE(l.size.y, r.height + 0.5f) << what;
        }
        const Screen& s = GetParam();
        const std::filesystem::path dir = std::filesystem::path(POPDOLL_BUILD_DIR) / "languages";
        std::filesystem::create_directories(dir);
        const std::string file = (dir / (Name(s) + "_" + window + ".png")).string();
        std::filesystem::remove(file);
        engine::Screen::Capture(file);
        engine::RenderScene(s.width, s.height);
        engine::Renderer::Get().WriteCaptures(s.width, s.height);
        EXPECT_TRUE(std::filesystem::exists(file));
    }
    // Opens a window over the main menu, looks at it once its animation is over, and closes it.
    void Pop(GameHarness& game, const std::string& window) {
        WindowMgr::Instance().OpenWindow(window);
        game.Seconds(0.6f);
        Look(window);
        WindowMgr::Instance().CloseWindow(window);
        game.Seconds(0.5f);
    }
};

TEST_P(EveryWindow, ShowsItsCaptionsInsideTheirRectangles) {
    ASSERT_TRUE(backend && backend->graphicsReady()) << "no OpenGL ES 3 context for the headless backend";
    const Screen& s = GetParam();
    GameHarness::Options options;
    options.width = s.width;
    options.height = s.height;
    GameHarness game(options);
    LocalSave::SetString("LANGUAGE", s.language);
    game.Boot();
    game.Seconds(0.5f);
    Look("MainWindow");
    for (const char* window : {"LoadingWindow", "LevelChooseWindow", "ShopWindow", "SettingWindow", "RateWindow",
                               "TipWindow", "NewWeaponWindow", "TryWeaponWindow", "VipEnterWindow"})
        Pop(game, window);

    // The battle with the first-use hint, its pause, and a stage won.
    ASSERT_TRUE(game.Click("MainWindow", "Root/btnStart")) << game.lastError;
    game.Seconds(0.8f);
    Look("BattleWindow");
    ASSERT_TRUE(game.Click("BattleWindow", "Root/btnRetry")) << game.lastError;
    game.Seconds(0.6f);
    Look("PauseWindow");
    ASSERT_TRUE(game.Click("PauseWindow", "Root/btnContinue")) << game.lastError;
    game.Seconds(0.5f);
    ASSERT_TRUE(game.KnockOffEveryBall());
    game.Seconds(3.0f);
    Look("GameOverWindow");
    WindowMgr::Instance().CloseWindow("GameOverWindow");
    Pop(game, "VipGameOverWindow");

    if (std::string(s.language) == "en") {
        std::string missing;
        for (const std::string& c : engine::Captions::missing()) missing += " '" + c + "'";
        EXPECT_TRUE(missing.empty()) << "no English for" << missing;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, EveryWindow,
                         testing::Values(Screen{"en", 540, 960}, Screen{"en", 1536, 2048}, Screen{"zh", 540, 960},
                                         Screen{"zh", 1536, 2048}),
                         [](const testing::TestParamInfo<Screen>& p) { return Name(p.param); });

}  // namespace
