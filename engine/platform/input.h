// The single pointer (mouse button or first touch, origin at the lower left, pixels), keys and
// text typed this frame. Backends and input scripts feed it during the platform-events stage;
// the UI event system and game code read it. A scripted finger and a real one are the same here.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"

namespace engine {

enum class PointerPhase { Down, Drag, Up };

struct PointerEvent {
    PointerPhase phase;
    Vector2 position;  ///< screen pixels, (0, 0) at the lower left
    Vector2 delta;     ///< movement since the pointer's previous event
};

struct KeyEvent {
    std::string name;  ///< SDL key name: "Escape", "Return", "F11", "A" …
    bool down = true;
    bool repeat = false;
};

class Input {
public:
    /// Pointer events of this frame in order. Drags within one frame are merged into the last.
    static const std::vector<PointerEvent>& pointerEvents();
    static const std::vector<KeyEvent>& keyEvents();
    /// UTF-8 text typed this frame (while text input is on).
    static const std::string& inputString();

    /// The pointer is held down (a finger on the screen, the mouse button pressed).
    static bool pointerHeld();
    /// Went down / up during this frame.
    static bool pointerPressedThisFrame();
    static bool pointerReleasedThisFrame();
    /// Last known pointer position (pixels, lower-left origin).
    static Vector2 pointerPosition();

    /// Mouse-style reading of the same pointer (button 0 only).
    static bool GetMouseButton(int button) { return button == 0 && pointerHeld(); }
    static bool GetMouseButtonDown(int button) { return button == 0 && pointerPressedThisFrame(); }
    static bool GetMouseButtonUp(int button) { return button == 0 && pointerReleasedThisFrame(); }
    static Vector2 mousePosition() { return pointerPosition(); }

    /// A key named so (case-insensitive) went down / up this frame.
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);

    /// With multi-touch off only the first finger is reported; further fingers are ignored
    /// until every finger has lifted. The game turns it off at start-up.
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);
    /// Fingers currently on the screen (0 or 1 for the mouse).
    static int touchCount();

    /// Ask the platform for text input (the on-screen keyboard on phones).
    static void StartTextInput();
    static void StopTextInput();
    static bool textInputActive();

    // Feeding side (backends, scripts, tests).
    /// Start a new frame: clears the queues and the this-frame flags, keeps held state.
    static void BeginFrame();
    /// Apply a pointer transition. Impossible ones (a drag or lift without a press, a second
    /// press) are refused and return false.
    static bool PushPointer(PointerPhase phase, Vector2 position);
    static void PushKey(const KeyEvent& key);
    static void PushText(std::string_view utf8);
    static void SetTouchCount(int count);
    /// Take pointer events out of this frame's queue before later readers see them: a modal
    /// layer of the platform (the desktop host's advertisements) keeps its taps from the UI.
    /// drop is called once per event, in queue order. Held state and the this-frame flags stay.
    static void DropPointerEvents(const std::function<bool(const PointerEvent&)>& drop);
    /// Back to nothing held, nothing queued (tests).
    static void Reset();

    /// Where StartTextInput/StopTextInput go (set by the backend).
    using TextInputHook = void (*)(bool on);
    static void SetTextInputHook(TextInputHook hook);
};

}  // namespace engine
