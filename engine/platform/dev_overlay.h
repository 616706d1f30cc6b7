// The developer overlay: a Dear ImGui layer over the game holding the log viewer (the engine log
// with level colours, level and text filters, auto-scroll, copy and close) and a pane of live
// figures (frame rate and times with a graph, the physics step, draw calls, and whatever the game
// adds). Closed, it costs nothing; open, it is built every frame during the render stage, drawn
// above every other layer, and the pointer presses and keys over it are its own, not the game's.
// The SDL backend hands it the window and the events; without a window it still runs, sized to
// the screen and without input.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine::platform {

class LogView;

/// One row of the figures pane.
struct Figure {
    std::string name;
    std::string value;
};

class DevOverlay {
public:
    static void Open();
    static void Close();
    static bool isOpen();

    /// The game's own rows of the figures pane, asked for every frame while the overlay is open.
    using FigureSource = std::function<void(std::vector<Figure>&)>;
    static void SetGameFigures(FigureSource source);
    /// Every row the pane shows this frame (the engine's, then the game's).
    static std::vector<Figure> CurrentFigures();

    /// The frame loop's CPU milliseconds for the frame just run (kept for the last seconds).
    static void RecordFrameMs(double milliseconds);

    /// Build this frame's overlay (called from the render stage; nothing while closed).
    static void BuildFrame();

    /// The log viewer's lines while the overlay is open, else null.
    static LogView* logView();
};

}  // namespace engine::platform
