// The developer overlay without a window: its log viewer's model (lines that arrive while it is
// open, the level and text filters, what it copies) and the input it keeps from the game (a press
// that starts over one of its panes, with that press's drags and release; nothing elsewhere).
#include "engine/platform/dev_overlay.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/platform/dev_overlay_sdl.h"
#include "engine/platform/log_view.h"
#include "engine/render/screen.h"

namespace {

using engine::Log;
using engine::LogLevel;
using engine::platform::DevOverlay;
using engine::platform::LogView;

std::vector<std::string> Texts(LogView& view) {
    std::vector<std::string> texts;
    for (const engine::LogEntry* e : view.Visible()) texts.push_back(e->text);
    return texts;
}

TEST(LogView, ShowsLinesWrittenWhileOpenAndFiltersByLevelAndText) {
    Log::ClearRecent();
    Log::Info("before the viewer");
    LogView view;
    Log::Info("weapon 1003 fired");
    Log::Warning("Weapon template missing");
    Log::Error("store could not be written");
    EXPECT_EQ(Texts(view), (std::vector<std::string>{"before the viewer", "weapon 1003 fired",
                                                     "Weapon template missing", "store could not be written"}));

    view.SetFilter("WEAPON");  // case does not matter
    EXPECT_EQ(Texts(view), (std::vector<std::string>{"weapon 1003 fired", "Weapon template missing"}));
    view.SetLevelShown(LogLevel::Info, false);
    EXPECT_EQ(Texts(view), (std::vector<std::string>{"Weapon template missing"}));
    Log::Warning("another weapon warning");
    Log::Warning("a warning about something else");
    EXPECT_EQ(Texts(view), (std::vector<std::string>{"Weapon template missing", "another weapon warning"}))
        << "a line written after the filter was set is filtered too";
    EXPECT_EQ(view.CopyText(), "[" + std::to_string(view.Visible()[0]->frame) + "] warning Weapon template missing\n[" +
                                   std::to_string(view.Visible()[1]->frame) + "] warning another weapon warning\n");

    view.SetFilter("");
    view.SetLevelShown(LogLevel::Info, true);
    EXPECT_EQ(view.Visible().size(), 6u);
    view.Clear();
    EXPECT_TRUE(view.Visible().empty());
    Log::Info("after clearing");
    EXPECT_EQ(Texts(view), (std::vector<std::string>{"after clearing"}));
}

TEST(LogView, KeepsNoMoreThanTheLogsRingAndStopsListeningWhenGone) {
    Log::ClearRecent();
    {
        LogView view;
        for (std::size_t i = 0; i < Log::RingCapacity() + 5; ++i) Log::Info("line {}", i);
        EXPECT_EQ(view.size(), Log::RingCapacity());
        EXPECT_EQ(view.Visible().front()->text, "line 5") << "the oldest lines go first";
    }
    Log::Info("nobody is listening");  // must not reach the destroyed view (the sanitizers watch)
    LogView fresh;
    EXPECT_EQ(fresh.Visible().back()->text, "nobody is listening");
}

SDL_Event MouseButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event MouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

struct Overlay : testing::Test {
    void SetUp() override {
        engine::Screen::SetSize(540, 960);
        DevOverlay::Open();
        // Two frames: ImGui sizes its panes on the first and shows them on the second.
        DevOverlay::BuildFrame();
        DevOverlay::BuildFrame();
    }
    void TearDown() override { DevOverlay::Close(); }
};

TEST_F(Overlay, TakesThePressesThatStartOverItsPanesAndLeavesTheRest) {
    using engine::platform::DevOverlayTakesEvent;
    ASSERT_TRUE(DevOverlay::isOpen());
    // The figures pane sits at the top left, the log below it; the screen's bottom strip is the game's.
    EXPECT_TRUE(DevOverlayTakesEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 40, 40)));
    EXPECT_TRUE(DevOverlayTakesEvent(MouseMotion(500, 950))) << "the press's drags stay the overlay's";
    EXPECT_TRUE(DevOverlayTakesEvent(MouseButton(SDL_MOUSEBUTTONUP, 500, 950)));

    EXPECT_FALSE(DevOverlayTakesEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 270, 950)));
    EXPECT_FALSE(DevOverlayTakesEvent(MouseMotion(40, 40))) << "a game press dragged over a pane stays the game's";
    EXPECT_FALSE(DevOverlayTakesEvent(MouseButton(SDL_MOUSEBUTTONUP, 40, 40)));

    DevOverlay::Close();
    EXPECT_FALSE(DevOverlayTakesEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 40, 40))) << "closed, it takes nothing";
    EXPECT_EQ(DevOverlay::logView(), nullptr);
}

TEST_F(Overlay, StaysOpenAndKeepsItsPanesWhenTheWindowArrivesLate) {
    // A headless run makes its window only at the first capture, after the overlay has opened.
    engine::platform::DevOverlayAttachWindow(nullptr, nullptr);
    ASSERT_TRUE(DevOverlay::isOpen());
    ASSERT_NE(DevOverlay::logView(), nullptr);
    DevOverlay::BuildFrame();
    EXPECT_TRUE(engine::platform::DevOverlayTakesEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 40, 40)))
        << "its panes still take the presses over them";
    EXPECT_TRUE(engine::platform::DevOverlayTakesEvent(MouseButton(SDL_MOUSEBUTTONUP, 40, 40)));
}

TEST_F(Overlay, FiguresCarryTheEngineRowsThenTheGames) {
    DevOverlay::SetGameFigures([](std::vector<engine::platform::Figure>& rows) { rows.push_back({"balls", "12"}); });
    for (int i = 0; i < 10; ++i) DevOverlay::RecordFrameMs(4.0);
    const std::vector<engine::platform::Figure> rows = DevOverlay::CurrentFigures();
    DevOverlay::SetGameFigures(nullptr);
    ASSERT_GE(rows.size(), 5u);
    EXPECT_EQ(rows[0].name, "frames a second");
    EXPECT_EQ(rows[1].name, "frame CPU time");
    EXPECT_NE(rows[1].value.find("4.00 ms"), std::string::npos) << rows[1].value;
    EXPECT_EQ(rows.back().name, "balls");
    EXPECT_EQ(rows.back().value, "12");
}

}  // namespace
