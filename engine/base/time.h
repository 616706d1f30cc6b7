// Frame time as the game reads it. The frame loop advances it once per frame; headless runs
// advance exactly fixedDeltaTime per frame so that they are deterministic.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    /// Scaled seconds of the current frame (unscaledDeltaTime × timeScale).
    static float deltaTime();
    /// Real seconds of the current frame, clamped to maximumDeltaTime.
    static float unscaledDeltaTime();
    /// Scaled seconds since start-up, this frame's delta included.
    static double time();
    /// Unscaled seconds since start-up, this frame's delta included.
    static double unscaledTime();
    /// Speed of game time; 0 pauses scaled time. Never negative.
    static float timeScale();
    static void SetTimeScale(float scale);
    /// Frames begun since start-up (the first frame is 1).
    static std::uint64_t frameCount();
    /// Seconds of one physics step: 1/60.
    static constexpr float fixedDeltaTime = 1.0f / 60.0f;
    /// Longest real frame the game ever sees, in seconds (a stall does not become a huge step).
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);

    /// Called by the frame loop at the start of each frame with the real elapsed seconds.
    static void BeginFrame(float realSeconds);
    /// Back to the start-up state (tests).
    static void Reset();
};

/// Application-wide settings the game sets at start-up.
class Application {
public:
    /// Frames per second the desktop loop aims for; headless ignores it. 0 or less: uncapped.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    /// Set by the frame loop when the game is asked to quit.
    static bool quitRequested();
    static void Quit();
    static void ResetQuit();
};

}  // namespace engine
