// Platform services the game asks for: a short haptic pulse, opening a page in the system
// browser, keeping the screen on. The active backend provides them; without one (tests, a
// headless run) they are recorded and counted so that reports and tests can see them.
#pragma once

#include <string>

namespace engine {

class Haptics {
public:
    /// A short light pulse: the device's haptic motor where one exists, else only counted.
    static void Pulse();
    /// Pulses asked for since start-up (the run report's hapticPulses).
    static int pulseCount();
    static void ResetCount();
};

class PlatformServices {
public:
    /// Open url in the system browser. Headless runs only log and remember it. False when the
    /// system refused.
    static bool OpenURL(const std::string& url);
    /// The last URL asked for ("" when none) and how many were asked for.
    static const std::string& lastOpenedURL();
    static int openURLCount();

    /// Keep the screen from dimming or locking while the game runs.
    static void SetKeepScreenOn(bool on);
    static bool keepScreenOn();

    /// Single touch: only the first finger drives the pointer (the game's default).
    static void SetSingleTouch(bool single);
    static bool singleTouch();

    /// What a backend plugs in; every member may be null.
    struct Provider {
        bool (*vibrate)() = nullptr;  ///< true when a device really pulsed
        bool (*openUrl)(const std::string& url) = nullptr;
        void (*keepScreenOn)(bool on) = nullptr;
    };
    static void SetProvider(const Provider& provider);
    static void ClearProvider();
    /// Back to start-up state (tests).
    static void Reset();
};

}  // namespace engine
