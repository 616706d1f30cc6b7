// Pointer dispatch: press, drag and release with hover tracking, the selection, and the feed
// from the platform's Input.
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/base/time.h"
#include "engine/platform/input.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

// Presses on the same object within this many seconds count as one run of clicks.
constexpr double kMultiClickSeconds = 0.3;

GameObject* ParentObject(GameObject* go) {
    Transform* p = go->transform()->parent();
    return p ? p->gameObject() : nullptr;
}

}  // namespace

EventSystem& EventSystem::Current() {
    static EventSystem* system = new EventSystem();  // outlives the scene's static teardown
    return *system;
}

// A Behaviour must also be enabled; other components only need an active object.
bool EventSystem::Receives(const Component* c) {
    if (!c->gameObject() || !c->gameObject()->activeInHierarchy()) return false;
    if (const auto* b = dynamic_cast<const Behaviour*>(c)) return b->enabled();
    return true;
}

float EventSystem::dragThreshold() const {
    if (dragThreshold_ > 0) return dragThreshold_;
    // Ten pixels at 160 dpi, growing with density: 480 dpi gives 30. Below 160 dpi it stays at 10.
    // A positive dragThreshold_ overrides this.
    return std::max(10.0f, 10.0f * Screen::dpi() / 160.0f);
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPx) {
    // The layout is refreshed first, so the hit test sees what handlers changed since the last
    // walk.
    Canvas::RebuildAll();
    std::vector<RaycastResult> hits;
    const std::vector<Canvas*> canvases = Canvas::All();
    // All() lists canvases in drawing order, so going backwards puts the top canvas's hits first;
    // RaycastTop relies on that.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) (*it)->Raycast(screenPx, hits);
    return hits;
}

GameObject* EventSystem::RaycastTop(Vector2 screenPx) {
    const std::vector<RaycastResult> hits = RaycastAll(screenPx);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

// Answers from the raycast of the last pointer event, without a new one.
bool EventSystem::IsPointerOverGameObject() const {
    return static_cast<bool>(pointer_.pointerCurrentRaycast);
}

// Hover covers the hit object and all its ancestors, and only the difference is reported: moving
// from one child to its sibling exits the first and enters the second, while their shared parents
// hear nothing. Exits run before enters, each from the innermost object outwards. The new chain is
// stored before any handler runs, and the old one is a copy, so a nested call does not disturb the
// loops.
void EventSystem::UpdateHover(GameObject* now) {
    std::vector<GameObject*> chain;
    for (GameObject* at = now; at; at = ParentObject(at)) chain.push_back(at);
    const std::vector<Ref<GameObject>> old = hovered_;
    hovered_.assign(chain.begin(), chain.end());
    pointer_.pointerEnter = now;
    for (const Ref<GameObject>& ref : old) {
        GameObject* go = ref.Get();
        if (!go || std::find(chain.begin(), chain.end(), go) != chain.end()) continue;
        Execute<IPointerExitHandler>(go, "OnPointerExit",
                                     [this](IPointerExitHandler& h) { h.OnPointerExit(pointer_); });
    }
    for (GameObject* go : chain) {
        const bool wasIn =
            std::any_of(old.begin(), old.end(), [go](const Ref<GameObject>& r) { return r.Get() == go; });
        if (wasIn) continue;
        Execute<IPointerEnterHandler>(go, "OnPointerEnter",
                                      [this](IPointerEnterHandler& h) { h.OnPointerEnter(pointer_); });
    }
}

void EventSystem::ReleaseHover() {
    UpdateHover(nullptr);
}

void EventSystem::OnPointerDown(Vector2 screenPx) {
    if (held_) OnPointerUp(pointer_.position);  // a press without its release: release it first
    held_ = true;
    GameObject* hit = RaycastTop(screenPx);
    // Kept before the field is overwritten; the multi-click test below compares it with the new
    // hit.
    const Ref<GameObject> lastPress = pointer_.rawPointerPress;
    pointer_.position = pointer_.pressPosition = screenPx;
    pointer_.delta = Vector2(0);
    pointer_.pointerCurrentRaycast = hit;
    pointer_.rawPointerPress = hit;
    pointer_.eligibleForClick = true;
    pointer_.dragging = false;
    pointer_.used = false;

    // Pressing anything but the selected object (or its children) drops the selection.
    if (FindHandler<ISelectHandler>(hit) != selected_.Get()) SetSelectedGameObject(nullptr);
    UpdateHover(hit);

    GameObject* press = FindHandler<IPointerDownHandler>(hit);
    if (press) {
        Execute<IPointerDownHandler>(press, "OnPointerDown",
                                     [this](IPointerDownHandler& h) { h.OnPointerDown(pointer_); });
    } else {
        // Without a press handler the click handler is remembered instead, since OnPointerUp
        // clicks only when the remembered object is also the click handler under the release.
        press = FindHandler<IPointerClickHandler>(hit);
    }
    const double now = Time::unscaledTime();
    // The gap is counted from the previous press, not from the first of the run: presses at 0, 0.2
    // and 0.4 seconds count 1, 2, 3. Unscaled time keeps this independent of the game's time
    // scale.
    if (press && lastPress.Get() == hit && now - pointer_.clickTime < kMultiClickSeconds) {
        ++pointer_.clickCount;
    } else {
        pointer_.clickCount = 1;
    }
    pointer_.clickTime = now;
    pointer_.pointerPress = press;

    // The drag target is looked up separately from the press target, so a button can take the
    // press while a list behind it takes the drag. It is told at once, before any movement passes
    // the threshold.
    GameObject* drag = FindHandler<IDragHandler>(hit);
    pointer_.pointerDrag = drag;
    if (drag)
        Execute<IInitializePotentialDragHandler>(
            drag, "OnInitializePotentialDrag",
            [this](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(pointer_); });
}

void EventSystem::OnPointerDrag(Vector2 screenPx) {
    if (!held_) return;
    GameObject* hit = RaycastTop(screenPx);
    pointer_.delta = screenPx - pointer_.position;
    pointer_.position = screenPx;
    pointer_.pointerCurrentRaycast = hit;
    UpdateHover(hit);

    // Measured from where the press began, not from the last event, so slow movement adds up.
    // Losing the click is final for this press: with a threshold of 30, moving 35 away and back
    // still gives no click.
    const bool beyond = glm::distance(screenPx, pointer_.pressPosition) >= dragThreshold();
    if (beyond) pointer_.eligibleForClick = false;
    GameObject* drag = pointer_.pointerDrag.Get();
    if (!drag) return;
    if (!pointer_.dragging && beyond) {
        // The event that crosses the threshold sends OnBeginDrag and then also OnDrag below, so
        // its movement is not lost.
        pointer_.dragging = true;
        Execute<IBeginDragHandler>(drag, "OnBeginDrag", [this](IBeginDragHandler& h) { h.OnBeginDrag(pointer_); });
    }
    if (!pointer_.dragging) return;
    // A drag taken by another object (a list behind a button) ends the button's press now.
    if (GameObject* press = pointer_.pointerPress.Get(); press && press != drag) {
        Execute<IPointerUpHandler>(press, "OnPointerUp", [this](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
        // Cleared so that the release sends this object neither a second OnPointerUp nor a click.
        pointer_.pointerPress = nullptr;
    }
    // Read again because the handlers above may have cleared or changed the drag target.
    if ((drag = pointer_.pointerDrag.Get()))
        Execute<IDragHandler>(drag, "OnDrag", [this](IDragHandler& h) { h.OnDrag(pointer_); });
}

// Handlers run in a fixed order: up, then click or drop, then end of drag, then the hover exits. A
// click rules out a drop.
void EventSystem::OnPointerUp(Vector2 screenPx) {
    if (!held_) return;
    // Cleared before any handler runs, so a nested OnPointerUp returns at once.
    held_ = false;
    GameObject* hit = RaycastTop(screenPx);
    pointer_.delta = screenPx - pointer_.position;
    pointer_.position = screenPx;
    pointer_.pointerCurrentRaycast = hit;
    // Checked here too, as the pointer may have moved since the last drag event, or there may have
    // been none.
    if (glm::distance(screenPx, pointer_.pressPosition) >= dragThreshold()) pointer_.eligibleForClick = false;

    GameObject* press = pointer_.pointerPress.Get();
    if (press)
        Execute<IPointerUpHandler>(press, "OnPointerUp", [this](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
    GameObject* clickHandler = FindHandler<IPointerClickHandler>(hit);
    press = pointer_.pointerPress.Get();
    // The release must resolve to the pressed object: sliding off a button before lifting gives no
    // click, even within the threshold.
    if (press && press == clickHandler && pointer_.eligibleForClick) {
        Execute<IPointerClickHandler>(press, "OnPointerClick",
                                      [this](IPointerClickHandler& h) { h.OnPointerClick(pointer_); });
    } else if (pointer_.dragging) {
        if (GameObject* drop = FindHandler<IDropHandler>(hit))
            Execute<IDropHandler>(drop, "OnDrop", [this](IDropHandler& h) { h.OnDrop(pointer_); });
    }
    if (GameObject* drag = pointer_.pointerDrag.Get(); drag && pointer_.dragging)
        Execute<IEndDragHandler>(drag, "OnEndDrag", [this](IEndDragHandler& h) { h.OnEndDrag(pointer_); });

    // The press state is cleared only after the handlers, which can still read dragging and
    // pointerDrag from the event data.
    pointer_.dragging = false;
    pointer_.eligibleForClick = false;
    pointer_.pointerPress = nullptr;
    pointer_.pointerDrag = nullptr;
    // A lifted finger is over nothing.
    ReleaseHover();
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    // Calls made from inside OnDeselect or OnSelect are ignored while a change is in progress,
    // which prevents endless recursion.
    if (selecting_ || go == selected_.Get()) return;
    selecting_ = true;
    GameObject* old = selected_.Get();
    // Stored before the handlers run, so both already see the new selection.
    selected_ = go;
    if (old) Execute<IDeselectHandler>(old, "OnDeselect", [](IDeselectHandler& h) { h.OnDeselect(); });
    if (go) Execute<ISelectHandler>(go, "OnSelect", [](ISelectHandler& h) { h.OnSelect(); });
    selecting_ = false;
}

void EventSystem::OnTextInput(std::string_view utf8) {
    if (utf8.empty()) return;
    if (GameObject* go = selected_.Get())
        Execute<IKeyboardHandler>(go, "OnTextInput", [utf8](IKeyboardHandler& h) { h.OnTextInput(utf8); });
}

// Both presses and releases are passed on, and only to the selected object; without a selection
// the key is dropped.
void EventSystem::OnKey(std::string_view name, bool down, bool repeat) {
    if (GameObject* go = selected_.Get())
        Execute<IKeyboardHandler>(go, "OnKey", [&](IKeyboardHandler& h) { h.OnKey(name, down, repeat); });
}

// Pointer events go first, so a press that selects a field lets it receive text typed in the same
// frame.
void EventSystem::ProcessInput() {
    for (const PointerEvent& e : Input::pointerEvents()) {
        switch (e.phase) {
            case PointerPhase::Down:
                OnPointerDown(e.position);
                break;
            case PointerPhase::Drag:
                OnPointerDrag(e.position);
                break;
            case PointerPhase::Up:
                OnPointerUp(e.position);
                break;
        }
    }
    // Text before keys: typing and then a backspace in one frame deletes what was typed.
    OnTextInput(Input::inputString());
    for (const KeyEvent& k : Input::keyEvents()) OnKey(k.name, k.down, k.repeat);
}

int EventSystem::Install(Scene& scene) {
    // The hook keeps a raw this, so the event system must outlive it; the instance from Current()
    // is never destroyed.
    return scene.AddStageHook(FrameStage::PlatformEvents, "UI events", [this] { ProcessInput(); });
}

// Forgets the state silently: no release, exit or deselect handlers are called. The multi-click
// history goes too, and the threshold returns to the one derived from dpi.
void EventSystem::Reset() {
    pointer_ = PointerEventData{};
    hovered_.clear();
    held_ = false;
    selected_ = nullptr;
    dragThreshold_ = 0;
    selecting_ = false;
}

}  // namespace engine
