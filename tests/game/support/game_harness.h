// GameHarness: the whole game booted headless in the test process, with the game's own timings.
// It starts from a clean engine (scene, time, physics, store in memory, message bus, windows,
// managers), builds the first scene from the build's assets folder and steps frames of exactly
// 1/60 s. A test presses, drags and clicks like a finger and reads the managers directly.
//
//   GameHarness game;
//   game.Boot();                            // to the main menu, the first doll built
//   game.Click("MainWindow", "Root/btnStart");
//   game.Seconds(1.5f);
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/math.h"
#include "engine/platform/input.h"

namespace engine::platform {
class InputScript;
}

class GameHarness {
public:
    struct Options {
        int width = 540;  ///< screen pixels
        int height = 960;
        std::uint32_t seed = 1;  ///< the shared generator's seed
        /// The resources root; empty: the build's assets folder.
        std::string assets;
        /// The player's store file; empty: a store in memory. A second harness on the same file
        /// is the next launch of the game.
        std::string store;
        /// Input run every frame after the queued events, as the game runs its script (through
        /// which the autoplay bot's taps and strokes go); none when null.
        engine::platform::InputScript* script = nullptr;
    };

    GameHarness();
    explicit GameHarness(Options options);
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    /// Everything the harness resets before and after a run: the scene, time, physics, routines,
    /// tweens, input and every manager the game has made (Singletons: the bus, the windows, the
    /// pool and the rest).
    static void ResetGlobals();

    /// Build the first scene and run until start-up has finished (the main menu is up).
    /// Fails the test when start-up does not finish within a second of frames.
    void Boot();

    void Frame();
    void Frames(int count);
    /// Frames for that many seconds of game time (rounded to whole frames).
    void Seconds(float seconds);
    /// Knock every ball of the doll in play off, one contact hit each, as a blade would; false
    /// when no doll is in play.
    bool KnockOffEveryBall();

    /// Pointer events delivered at the start of the next frame, as a finger would.
    void Press(engine::Vector2 at) { Queue(engine::PointerPhase::Down, at); }
    void Move(engine::Vector2 at) { Queue(engine::PointerPhase::Drag, at); }
    void Release(engine::Vector2 at) { Queue(engine::PointerPhase::Up, at); }
    /// Press on one frame and lift on the next.
    void Tap(engine::Vector2 at);
    /// Tap the centre of the button at path of an open window. False (with the reason in
    /// lastError) when the window is not open or has no such visible control.
    bool Click(const std::string& window, const std::string& path);
    /// Text typed on the next frame (reaches a field that is editing), as the keyboard would.
    void Type(const std::string& utf8) { pendingText_ += utf8; }
    /// A key pressed on the next frame and released on the one after ("Return", "Escape").
    void Key(const std::string& name) { pendingKeys_.push_back(name); }

    /// The screen pixel (lower-left origin) where the main camera sees a world point.
    static engine::Vector2 ScreenPoint(const engine::Vector3& world);

    const Options& options() const { return options_; }
    std::string lastError;

private:
    void Queue(engine::PointerPhase phase, engine::Vector2 at) { pending_.emplace_back(phase, at); }
    /// The harness made last: the one that owns the game, the scene and the store.
    static GameHarness*& Live();

    Options options_;
    std::vector<std::pair<engine::PointerPhase, engine::Vector2>> pending_;
    std::string pendingText_;
    std::vector<std::string> pendingKeys_;
    std::vector<std::string> releaseKeys_;
    int inputHook_ = 0;
    int uiHook_ = 0;
};
