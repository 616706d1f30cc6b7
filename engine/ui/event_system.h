// The UI event system: turns the one pointer (down, drag, up in screen pixels, origin at the
// lower left), typed text and keys into events on UI objects. The pointer goes to the top-most
// raycast target of the top-most canvas; each event then goes to the nearest object, from the
// target up through its parents, that handles that kind. A press is paired with its release
// on the pressed object; a click needs the release on the pressed object without the pointer
// having moved past the drag threshold; drags go to the object that took the press's drag.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

class Canvas;
class Graphic;

/// What handlers get with each pointer event.
struct PointerEventData {
    Vector2 position{0};                    ///< current screen position, pixels, (0, 0) at the lower left
    Vector2 delta{0};                       ///< movement since the previous pointer event
    Vector2 pressPosition{0};               ///< where the pointer went down
    Ref<GameObject> pointerCurrentRaycast;  ///< the raycast target under the pointer now
    Ref<GameObject> pointerEnter;           ///< the object the pointer is over (entered)
    Ref<GameObject> rawPointerPress;        ///< the raycast target hit by the press
    Ref<GameObject> pointerPress;           ///< the object that took the press (gets the release)
    Ref<GameObject> pointerDrag;            ///< the object that takes the drags
    bool dragging = false;                  ///< past the drag threshold with a drag handler
    bool eligibleForClick = false;          ///< pressed and not yet moved past the drag threshold
    int clickCount = 0;                     ///< clicks in a row (within 0.3 s of each other)
    double clickTime = 0;                   ///< unscaled time of the last click
    bool used = false;                      ///< a handler marked it used
    void Use() { used = true; }
};

// Handler kinds. A component that implements one gets that event when it is enabled and on an
// active object; every such component of the receiving object gets it, in component order.
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& data) = 0;
};
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};
/// Text and keys go to the selected object (an input field being edited).
class IKeyboardHandler {
public:
    virtual ~IKeyboardHandler() = default;
    virtual void OnTextInput(std::string_view utf8) = 0;
    /// name: SDL key names ("Backspace", "Return", "Left", "Escape"…).
    virtual void OnKey(std::string_view name, bool down, bool repeat) = 0;
};

/// One object under a screen point, as the raycast found it.
struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    Vector2 localPoint{0};  ///< the point in the target's rectangle space
};

class EventSystem {
public:
    static EventSystem& Current();

    /// Pointer entry points (the platform layer, scripts and tests call them). Screen pixels,
    /// origin at the lower left.
    void OnPointerDown(Vector2 screenPx);
    void OnPointerDrag(Vector2 screenPx);
    void OnPointerUp(Vector2 screenPx);
    /// Typed text and keys, for the selected object.
    void OnTextInput(std::string_view utf8);
    void OnKey(std::string_view name, bool down = true, bool repeat = false);

    /// Feed this frame's pointer events, keys and text from the platform's Input.
    void ProcessInput();
    /// Run ProcessInput in the platform-events stage of every frame. Install after the
    /// platform backend's own hook, so that the frame's events are already polled. Returns the
    /// hook handle (Scene::RemoveStageHook).
    int Install(Scene& scene);

    /// Every raycast target under the point, top-most first.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPx);
    /// The top-most raycast target under the point, or null.
    GameObject* RaycastTop(Vector2 screenPx);
    /// The pointer is over a UI raycast target (game code ignores such touches).
    bool IsPointerOverGameObject() const;

    /// Movement in screen pixels from the press beyond which the press is a drag, not a click.
    /// At least 10 px, scaled up for dense screens (a finger moves more pixels on them).
    float dragThreshold() const;
    void SetDragThreshold(float pixels) { dragThreshold_ = pixels; }

    GameObject* currentSelectedGameObject() const { return selected_.Get(); }
    /// Deselect the old object, select the new (null: nothing selected).
    void SetSelectedGameObject(GameObject* go);
    bool pointerHeld() const { return held_; }
    /// The pointer's event data as the handlers saw it last.
    const PointerEventData& pointer() const { return pointer_; }

    /// Forget the pointer, the selection and the threshold setting (tests).
    void Reset();

    /// The nearest object from go up through its parents with an enabled handler of kind H.
    template <typename H>
    static GameObject* FindHandler(GameObject* go) {
        for (GameObject* at = go; at;
             at = at->transform()->parent() ? at->transform()->parent()->gameObject() : nullptr)
            if (HasHandler<H>(at)) return at;
        return nullptr;
    }
    template <typename H>
    static bool HasHandler(const GameObject* go) {
        if (!go || !go->activeInHierarchy()) return false;
        for (const auto& c : go->components())
            if (dynamic_cast<H*>(c.get()) && Receives(c.get())) return true;
        return false;
    }
    /// Call fn(handler) on every enabled handler of kind H on go. Returns whether any was called.
    /// An exception from a handler is logged and the event goes on.
    template <typename H, typename F>
    static bool Execute(GameObject* go, const char* what, F&& fn) {
        if (!go || !go->activeInHierarchy()) return false;
        std::vector<Ref<Component>> targets;
        for (const auto& c : go->components())
            if (dynamic_cast<H*>(c.get()) && Receives(c.get())) targets.emplace_back(c.get());
        for (const Ref<Component>& ref : targets) {
            Component* c = ref.Get();
            if (!c || !Receives(c)) continue;
            Scene::GuardHook(what, c, [&] { fn(*dynamic_cast<H*>(c)); });
        }
        return !targets.empty();
    }

private:
    EventSystem() = default;
    static bool Receives(const Component* c);
    void UpdateHover(GameObject* now);
    void ReleaseHover();

    PointerEventData pointer_;
    std::vector<Ref<GameObject>> hovered_;  ///< the entered object and its parents, innermost first
    bool held_ = false;
    Ref<GameObject> selected_;
    float dragThreshold_ = 0;  ///< 0: the default
    bool selecting_ = false;   ///< inside SetSelectedGameObject (a handler may not reselect)
};

}  // namespace engine
