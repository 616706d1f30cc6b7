// The per-frame input queues and the pointer's state machine.
#include "engine/platform/input.h"

#include "engine/base/enum_names.h"

namespace engine {
namespace {

// The queues, text, pressed and released describe one frame and are emptied by BeginFrame. The
// other fields carry over from frame to frame until something sets them.
struct InputState {
    std::vector<PointerEvent> pointer;
    std::vector<KeyEvent> keys;
    std::string text;
    bool held = false;
    bool pressed = false;
    bool released = false;
    Vector2 position{0};
    bool multiTouch = true;
    int touches = 0;
    bool textInput = false;
    Input::TextInputHook hook = nullptr;
};

InputState& State() {
    static InputState state;
    return state;
}

}  // namespace

const std::vector<PointerEvent>& Input::pointerEvents() {
    return State().pointer;
}
const std::vector<KeyEvent>& Input::keyEvents() {
    return State().keys;
}
const std::string& Input::inputString() {
    return State().text;
}
bool Input::pointerHeld() {
    return State().held;
}
bool Input::pointerPressedThisFrame() {
    return State().pressed;
}
bool Input::pointerReleasedThisFrame() {
    return State().released;
}
Vector2 Input::pointerPosition() {
    return State().position;
}

// Searches this frame's queue, not a held state, so a key kept down answers true only in the frame
// its first, non-repeat press was queued.
bool Input::GetKeyDown(std::string_view name) {
    for (const KeyEvent& k : State().keys)
        if (k.down && !k.repeat && EqualsIgnoreCase(k.name, name)) return true;
    return false;
}

bool Input::GetKeyUp(std::string_view name) {
    for (const KeyEvent& k : State().keys)
        if (!k.down && EqualsIgnoreCase(k.name, name)) return true;
    return false;
}

bool Input::multiTouchEnabled() {
    return State().multiTouch;
}
void Input::SetMultiTouchEnabled(bool enabled) {
    State().multiTouch = enabled;
}
int Input::touchCount() {
    return State().touches;
}
void Input::SetTouchCount(int count) {
    State().touches = count;
}

// The flag changes before the hook is called, and changes even when no hook is set.
void Input::StartTextInput() {
    State().textInput = true;
    if (State().hook) State().hook(true);
}
void Input::StopTextInput() {
    State().textInput = false;
    if (State().hook) State().hook(false);
}
bool Input::textInputActive() {
    return State().textInput;
}
void Input::SetTextInputHook(TextInputHook hook) {
    State().hook = hook;
}

// Held and position survive on purpose: a drag in the next frame needs both to be accepted and to
// measure its movement.
void Input::BeginFrame() {
    InputState& s = State();
    s.pointer.clear();
    s.keys.clear();
    s.text.clear();
    s.pressed = false;
    s.released = false;
}

// A press at (10, 10) followed in the same frame by drags to (12, 10) and (15, 10) leaves two
// events: the Down, and one Drag at (15, 10) with delta (5, 0). A refused transition returns
// before any state changes.
bool Input::PushPointer(PointerPhase phase, Vector2 position) {
    InputState& s = State();
    switch (phase) {
        case PointerPhase::Down:
            if (s.held) return false;
            s.held = true;
            s.pressed = true;
            break;
        case PointerPhase::Drag:
            if (!s.held) return false;
            if (position == s.position) return true;  // nothing moved: no drag
            // Merging looks at the last event alone, so a drag never jumps over a Down or Up
            // queued after an earlier drag.
            if (!s.pointer.empty() && s.pointer.back().phase == PointerPhase::Drag) {
                // One drag per frame, at the latest position, carrying the whole movement.
                PointerEvent& last = s.pointer.back();
                last.delta += position - s.position;
                last.position = position;
                s.position = position;
                return true;
            }
            break;
        case PointerPhase::Up:
            if (!s.held) return false;
            s.held = false;
            s.released = true;
            break;
    }
    // The delta is taken from the old position, so this must run before the position is
    // overwritten. An Up away from the last position carries that final movement itself.
    s.pointer.push_back({phase, position, phase == PointerPhase::Down ? Vector2(0) : position - s.position});
    s.position = position;
    return true;
}

void Input::DropPointerEvents(const std::function<bool(const PointerEvent&)>& drop) {
    std::vector<PointerEvent>& queue = State().pointer;
    std::size_t kept = 0;
    // Kept events slide down over the dropped ones in order. With three events and the middle one
    // dropped, the third is copied into slot 1 and the queue is cut to two.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        if (drop(queue[i])) continue;
        if (kept != i) queue[kept] = queue[i];
        ++kept;
    }
    queue.resize(kept);
}

void Input::PushKey(const KeyEvent& key) {
    State().keys.push_back(key);
}
void Input::PushText(std::string_view utf8) {
    State().text += utf8;
}

void Input::Reset() {
    InputState& s = State();
    // The hook is saved across the reset, so text input requests still reach the platform
    // afterwards.
    const TextInputHook hook = s.hook;
    s = InputState{};
    s.hook = hook;
}

}  // namespace engine
