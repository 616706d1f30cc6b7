// Pointer events: a press pairs with its release on the pressed object, a click needs the
// release on the pressed object within the drag threshold, drags go to the object that took the
// press, events bubble to the nearest handler above the hit, the selection follows presses, and
// listeners are added and removed by who they are.
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/event_trigger.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_event.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

/// Writes every pointer event it gets as "name:Kind".
class Recorder : public Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    // The log is only pointed at, so it must outlive the component; the fixture owns it and hands
    // the same one to both boxes.
    explicit Recorder(std::vector<std::string>* log) : log_(log) {}
    void OnPointerDown(PointerEventData&) override { Note("Down"); }
    void OnPointerUp(PointerEventData&) override { Note("Up"); }
    void OnPointerClick(PointerEventData&) override { Note("Click"); }
    void OnPointerEnter(PointerEventData&) override { Note("Enter"); }
    void OnPointerExit(PointerEventData&) override { Note("Exit"); }
    void OnBeginDrag(PointerEventData&) override { Note("BeginDrag"); }
    void OnDrag(PointerEventData& d) override {
        Note("Drag");
        // The log entry holds no position, so the latest one is kept here for tests that check
        // where the drag went.
        lastDrag = d.position;
    }
    void OnEndDrag(PointerEventData&) override { Note("EndDrag"); }
    bool wantsUpdate() const override { return false; }
    Vector2 lastDrag{0};

private:
    // An entry reads like "A:Down". With both boxes writing to one log, the order of events
    // between them can be compared too.
    void Note(const char* what) { log_->push_back(gameObject()->name() + ":" + what); }
    std::vector<std::string>* log_;
};

// Two boxes of 200 by 200 units side by side on the same layer, with 200 units of empty space
// between them. Both record into the shared log, so a test sees which box got an event as well as
// when.
struct EventsTest : UiTest {
    std::vector<std::string> log;
    RectTransform *a, *b;
    void SetUp() override {
        // The base set-up comes first because the boxes below are placed on the fixture's layers.
        UiTest::SetUp();
        a = Box("A", layers[0], {0.5f, 0.5f}, {-200, 0}, {200, 200});
        b = Box("B", layers[0], {0.5f, 0.5f}, {200, 0}, {200, 200});
        for (RectTransform* r : {a, b}) {
            AddImage(r);
            r->gameObject()->AddComponent<Recorder>(&log);
        }
    }
    // Picks the entries of one kind, in order. The colon is part of the match: "Drag" finds
    // "A:Drag" but not "A:BeginDrag" or "A:EndDrag".
    std::vector<std::string> Only(const std::string& kind) const {
        std::vector<std::string> out;
        for (const std::string& s : log)
            if (s.ends_with(":" + kind)) out.push_back(s);
        return out;
    }
};

struct GestureCase {
    const char* name;
    float moveX;  ///< screen pixels the pointer moves right of A's centre before release (A is 300 px wide)
    bool toB;     ///< release over B instead
    std::vector<std::string> expected;
};

class Gestures : public EventsTest, public testing::WithParamInterface<GestureCase> {};

// Plays one press, at most one move and one release, then compares the whole sequence. B records
// into the same log, so an event that wrongly reached it would fail the case.
TEST_P(Gestures, PressPairsWithReleaseAndClickNeedsStillness) {
    const GestureCase& c = GetParam();
    const Vector2 start = CenterOf(a);
    // The flag wins over moveX: a case that releases over B leaves its distance at 0.
    const Vector2 end = c.toB ? CenterOf(b) : start + Vector2(c.moveX, 0);
    EventSystem::Current().OnPointerDown(start);
    // A still tap sends no drag at all. The 9 px case does send one, which stays under the
    // threshold and so adds no entry. At 40 px the pointer is still on A, whose half width is 150
    // px, so it is the drag that prevents the click there, not leaving the box.
    if (end != start) EventSystem::Current().OnPointerDrag(end);
    EventSystem::Current().OnPointerUp(end);
    // Hover entries are dropped so that the expected lists hold presses and drags alone; hovering
    // has its own test below.
    log.erase(std::remove_if(log.begin(), log.end(),
                             [](const std::string& s) { return s.ends_with("Enter") || s.ends_with("Exit"); }),
              log.end());
    EXPECT_EQ(log, c.expected);
}

// The threshold is 10 px at this screen's density.
const GestureCase kGestures[] = {
    {"StillTapClicks", 0, false, {"A:Down", "A:Up", "A:Click"}},
    {"WobbleInsideThresholdClicks", 9, false, {"A:Down", "A:Up", "A:Click"}},
    {"MovePastThresholdDragsInstead", 40, false, {"A:Down", "A:BeginDrag", "A:Drag", "A:Up", "A:EndDrag"}},
    {"ReleaseOverAnotherObjectReleasesThePressedOne",
     0,
     true,
     {"A:Down", "A:BeginDrag", "A:Drag", "A:Up", "A:EndDrag"}},
};
INSTANTIATE_TEST_SUITE_P(Ui, Gestures, testing::ValuesIn(kGestures),
                         [](const testing::TestParamInfo<GestureCase>& param) {
                             // The case name becomes part of the test's name, so it must be unique
                             // and made of letters, digits or underscores.
                             return std::string(param.param.name);
                         });

// A is pressed, then the pointer moves onto B and on to a point 300 px from B's centre. Both moves
// must still reach A, and so must the release.
TEST_F(EventsTest, DragsGoToThePressedObjectWhereverThePointerIs) {
    auto* recorder = a->gameObject()->GetComponent<Recorder>();
    EventSystem::Current().OnPointerDown(CenterOf(a));
    EventSystem::Current().OnPointerDrag(CenterOf(b));
    EventSystem::Current().OnPointerDrag(CenterOf(b) + Vector2(0, 300));
    EXPECT_EQ(Only("Drag"), (std::vector<std::string>{"A:Drag", "A:Drag"}));
    // The handler gets the pointer's real position, even when that lies outside the object
    // receiving the drag.
    EXPECT_EQ(recorder->lastDrag, CenterOf(b) + Vector2(0, 300));
    EventSystem::Current().OnPointerUp(CenterOf(b));
    EXPECT_EQ(Only("Up"), (std::vector<std::string>{"A:Up"}));
    // The release over B clicks neither box: A was dragged, and B was never pressed.
    EXPECT_TRUE(Only("Click").empty());
}

TEST_F(EventsTest, EnterAndExitFollowTheFingerAndEndWithIt) {
    EventSystem::Current().OnPointerDown(CenterOf(a));
    EventSystem::Current().OnPointerDrag(CenterOf(b));
    EventSystem::Current().OnPointerUp(CenterOf(b));
    std::vector<std::string> hover;
    // No colon is needed here, as no other kind the recorder writes ends in these words.
    for (const std::string& s : log)
        if (s.ends_with("Enter") || s.ends_with("Exit")) hover.push_back(s);
    // The press itself enters A. Moving over exits A before entering B, and lifting the finger
    // exits B although the pointer has not moved off it.
    EXPECT_EQ(hover, (std::vector<std::string>{"A:Enter", "A:Exit", "B:Enter", "B:Exit"}));
}

TEST_F(EventsTest, EventsBubbleToTheNearestHandlerAbove) {
    // A label on the button: the hit is the label, the click is the button's.
    Button& button = AddButton("Btn", layers[1], {0, 400});
    // The label sits on the button's centre and has an image but no click handler, so a tap there
    // hits the label and has to go up to its parent.
    AddImage(Box("Label", button.transform(), {0.5f, 0.5f}, {0, 0}, {100, 40}));
    int clicks = 0;
    // A lambda can't be compared with another, so it is registered under an owner and a name that
    // could later be used to remove it.
    button.onClick.AddListener(ListenerKey::Named(this, "count"), [&clicks] { ++clicks; });
    // Confirms that the label really covers the point; without this the tap could reach the button
    // directly and prove nothing about bubbling.
    EXPECT_EQ(HitName(CenterOf(button.gameObject()->rectTransform())), "Label");
    Tap(CenterOf(button.gameObject()->rectTransform()));
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventsTest, ListOverAButtonTakesTheDragAndCancelsTheClick) {
    // A scroll view behind a button: once the finger moves, the list scrolls and the button is
    // released without a click.
    RectTransform* list = Box("List", layers[1], {0.5f, 0.5f}, {0, -300}, {400, 400});
    AddImage(list);
    ScrollRect& scroll = list->gameObject()->AddComponent<ScrollRect>();
    // The content is 1000 units tall in a list of 400, which leaves 600 units to scroll, far more
    // than this test moves.
    scroll.content = Box("Content", list, {0.5f, 1}, {0, 0}, {400, 1000});
    // With anchor and pivot both at the top middle, anchoredPosition.y tells how far the content's
    // top edge has moved from the list's top edge.
    scroll.content->SetPivot({0.5f, 1});
    Button& button = AddButton("Cell", scroll.content.Get(), {0, 400});
    int clicks = 0;
    button.onClick.AddListener(ListenerKey::Named(this, "count"), [&clicks] { ++clicks; });
    const Vector2 start = CenterOf(button.gameObject()->rectTransform());
    EventSystem::Current().OnPointerDown(start);
    EXPECT_TRUE(button.isPointerDown());
    // 60 px is well past the 10 px threshold, so this move starts a drag, which goes to the list
    // above the button.
    EventSystem::Current().OnPointerDrag(start + Vector2(0, 60));
    EXPECT_TRUE(scroll.dragging());
    EXPECT_FALSE(button.isPointerDown()) << "the button is released as the list takes over";
    EventSystem::Current().OnPointerDrag(start + Vector2(0, 90));
    EventSystem::Current().OnPointerUp(start + Vector2(0, 90));
    EXPECT_EQ(clicks, 0);
    // The first 60 px only start the drag. The remaining 30 px, at 1.5 px per unit (A's 200 units
    // are 300 px wide), move the content by 20 units.
    EXPECT_FLOAT_EQ(scroll.content->anchoredPosition.y, 20)
        << "the content follows the finger from where the drag began";
}

// Four taps on the same spot, of which the first alone may count. The others are stopped in turn
// by the button's own flag, by a group on its parent layer and by disabling the component.
TEST_F(EventsTest, ButtonClicksOnlyWhenInteractable) {
    Button& button = AddButton("Btn", layers[1], {0, 400});
    int clicks = 0;
    button.onClick.AddListener(ListenerKey::Named(this, "count"), [&clicks] { ++clicks; });
    const Vector2 at = CenterOf(button.gameObject()->rectTransform());
    Tap(at);
    button.SetInteractable(false);
    Tap(at);
    // The flag is restored before the group is tried, so that the next tap can be stopped by the
    // group alone. The group is restored in the same way before the button is disabled.
    button.SetInteractable(true);
    auto& group = layers[1]->gameObject()->AddComponent<CanvasGroup>();
    group.interactable = false;
    Tap(at);
    EXPECT_EQ(HitName(at), "Btn") << "a non-interactable button still blocks the pointer";
    group.interactable = true;
    button.SetEnabled(false);
    Tap(at);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventsTest, PressFeedbackTintsThenFadesBack) {
    Button& button = AddButton("Btn", layers[1], {0, 400});
    Image* image = button.GetComponent<Image>();
    const Vector2 at = CenterOf(button.gameObject()->rectTransform());
    EventSystem::Current().OnPointerDown(at);
    // The tint fades over several frames, so the test lets the fade finish before comparing exact
    // colours.
    Frames(10);
    EXPECT_EQ(image->tint(), button.colors.pressedColor);
    EventSystem::Current().OnPointerUp(at);
    Frames(10);
    EXPECT_EQ(image->tint(), button.colors.selectedColor) << "a tapped button stays selected";
    // A is not selectable, so tapping it takes the selection from the button, which then fades
    // from its selected to its normal colour.
    Tap(CenterOf(a));
    Frames(10);
    EXPECT_EQ(image->tint(), button.colors.normalColor);
}

TEST_F(EventsTest, ScaleFeedbackShrinksWhilePressed) {
    Button& button = AddButton("Btn", layers[1], {0, 400});
    button.transition = Transition::Scale;
    // A starting scale other than 1 shows that the feedback multiplies the button's own scale and
    // later returns to it. Setting pressedScale directly, or going back to 1, would fail here.
    button.transform()->SetLocalScale(Vector3(2));
    const Vector2 at = CenterOf(button.gameObject()->rectTransform());
    EventSystem::Current().OnPointerDown(at);
    Frames(10);
    EXPECT_FLOAT_EQ(button.transform()->localScale().x, 2 * button.pressedScale);
    EventSystem::Current().OnPointerUp(at);
    Frames(10);
    EXPECT_FLOAT_EQ(button.transform()->localScale().x, 2.0f);
}

TEST_F(EventsTest, SelectionFollowsPressesOnSelectables) {
    Button& button = AddButton("Btn", layers[1], {0, 400});
    Tap(CenterOf(button.gameObject()->rectTransform()));
    EXPECT_EQ(EventSystem::Current().currentSelectedGameObject(), button.gameObject());
    Tap(CenterOf(a));
    EXPECT_EQ(EventSystem::Current().currentSelectedGameObject(), nullptr) << "a press elsewhere deselects";
}

TEST_F(EventsTest, TriggerEntriesGetTheirKindOnly) {
    RectTransform* area = Stretch("imgCtrl", layers[2]);
    // The image is fully transparent yet still takes the pointer, which lets an invisible area
    // catch input.
    AddImage(area, Color::clear());
    EventTrigger& trigger = area->gameObject()->AddComponent<EventTrigger>();
    struct Window {
        std::vector<std::string> seen;
        void OnDrag(PointerEventData& d) { seen.push_back("drag " + std::to_string(static_cast<int>(d.position.x))); }
        void OnPointUp(PointerEventData&) { seen.push_back("up"); }
        void OnPointDown(PointerEventData&) { seen.push_back("down"); }
    } window;
    trigger.AddListener(EventTriggerType::Drag, &window, &Window::OnDrag);
    trigger.AddListener(EventTriggerType::PointerUp, &window, &Window::OnPointUp);
    trigger.AddListener(EventTriggerType::PointerDown, &window, &Window::OnPointDown);
    EXPECT_EQ(trigger.triggers.size(), 3u);
    // The same listener is now registered twice under one entry, so a single drag calls it twice.
    // That is why "drag 200" appears two times below.
    trigger.AddListener(EventTriggerType::Drag, &window, &Window::OnDrag);
    EXPECT_EQ(trigger.triggers.size(), 3u) << "a second listener joins the existing entry";

    EventSystem::Current().OnPointerDown({100, 100});
    EventSystem::Current().OnPointerDrag({200, 100});
    EventSystem::Current().OnPointerUp({200, 100});
    EXPECT_EQ(window.seen, (std::vector<std::string>{"down", "drag 200", "drag 200", "up"}));
    EXPECT_TRUE(log.empty()) << "the trigger's layer lies over A and B";

    // One removal drops both registrations of the drag listener; if one were left, the second
    // gesture would still be recorded.
    trigger.RemoveListener(EventTriggerType::Drag, &window, &Window::OnDrag);
    trigger.RemoveListener(EventTriggerType::PointerUp, &window, &Window::OnPointUp);
    trigger.RemoveListener(EventTriggerType::PointerDown, &window, &Window::OnPointDown);
    window.seen.clear();
    EventSystem::Current().OnPointerDown({100, 100});
    EventSystem::Current().OnPointerDrag({200, 100});
    EventSystem::Current().OnPointerUp({200, 100});
    EXPECT_TRUE(window.seen.empty());
}

TEST_F(EventsTest, PlatformInputDrivesTheEventSystem) {
    // Returns the hook's number, which is needed to take it out again at the end so that it does
    // not keep running with the scene.
    const int hook = EventSystem::Current().Install(Scene::Current());
    const Vector2 at = CenterOf(a);
    Input::BeginFrame();  // the platform's own hook, first in the frame
    // Press and release arrive within the same frame. Both are queued and handled in order, so a
    // very quick tap still clicks.
    Input::PushPointer(PointerPhase::Down, at);
    Input::PushPointer(PointerPhase::Up, at);
    Frame();
    EXPECT_EQ(Only("Click"), (std::vector<std::string>{"A:Click"}));
    // A second frame with nothing pushed: if the first frame's events were still queued, A would
    // be clicked again.
    Input::BeginFrame();
    Frame();
    Scene::Current().RemoveStageHook(hook);
    EXPECT_EQ(Only("Click").size(), 1u) << "a frame's events are read once";
}

// ---- listeners -------------------------------------------------------------------------------

struct Owner {
    int calls = 0;
    void Handler() { ++calls; }
    // Adds 100 so that one number tells which methods ran: 1 is Handler, 100 is this one, and 101
    // would be both.
    void Other() { calls += 100; }
};
// A free function has no object to count in, so the count is global and must be reset before use.
int gFreeCalls = 0;
void FreeHandler() {
    ++gFreeCalls;
}

// One scenario: steps adds and removes listeners on a fresh event, and the counts are what the two
// owners hold after the test invokes it.
struct ListenerCase {
    const char* name;
    std::function<void(UiEvent<>&, Owner&, Owner&)> steps;
    int firstCalls;   ///< Owner 1's count after one Invoke
    int secondCalls;  ///< Owner 2's
};

class Listeners : public testing::TestWithParam<ListenerCase> {};

TEST_P(Listeners, AddAndRemoveByIdentity) {
    const ListenerCase& c = GetParam();
    UiEvent<> event;
    Owner one, two;
    c.steps(event, one, two);
    // The counts also include calls made inside steps, as in the case where the listener removes
    // itself.
    event.Invoke();
    EXPECT_EQ(one.calls, c.firstCalls);
    EXPECT_EQ(two.calls, c.secondCalls);
}

const ListenerCase kListenerCases[] = {
    {"AddedTwiceCalledTwice",
     [](UiEvent<>& e, Owner& o, Owner&) {
         // Adding does not filter duplicates: the same object and method are stored twice and
         // called twice.
         e.AddListener(&o, &Owner::Handler);
         e.AddListener(&o, &Owner::Handler);
     },
     2, 0},
    {"AddedTwiceRemovedOnceLeavesNone",
     [](UiEvent<>& e, Owner& o, Owner&) {
         e.AddListener(&o, &Owner::Handler);
         e.AddListener(&o, &Owner::Handler);
         // Removing takes out every match, not just one, so nothing is left of the two
         // registrations.
         e.RemoveListener(&o, &Owner::Handler);
     },
     0, 0},
    {"SameMethodOtherObjectStays",
     [](UiEvent<>& e, Owner& o, Owner& p) {
         e.AddListener(&o, &Owner::Handler);
         e.AddListener(&p, &Owner::Handler);
         // The method alone is not enough to match; the object must be the same too, so the second
         // owner is still called.
         e.RemoveListener(&o, &Owner::Handler);
     },
     0, 1},
    {"OtherMethodSameObjectStays",
     [](UiEvent<>& e, Owner& o, Owner&) {
         e.AddListener(&o, &Owner::Handler);
         e.AddListener(&o, &Owner::Other);
         e.RemoveListener(&o, &Owner::Handler);
     },
     100, 0},
    {"RemovingWhatWasNeverAddedChangesNothing",
     [](UiEvent<>& e, Owner& o, Owner& p) {
         e.AddListener(&o, &Owner::Handler);
         e.RemoveListener(&p, &Owner::Handler);
     },
     1, 0},
    {"NamedLambdasRemovedByOwnerAndName",
     [](UiEvent<>& e, Owner& o, Owner& p) {
         e.AddListener(ListenerKey::Named(&o, "close"), [&o] { ++o.calls; });
         // Both keys share an owner and differ by name. This lambda counts on the second owner, so
         // the result shows which of the two survived.
         e.AddListener(ListenerKey::Named(&o, "other"), [&p] { ++p.calls; });
         e.RemoveListener(ListenerKey::Named(&o, "close"));
     },
     0, 1},
    {"ListenerRemovingItselfStillRunsThisTime",
     [](UiEvent<>& e, Owner& o, Owner&) {
         // The listener removes itself while Invoke is still running it. The key is built afresh
         // from the same owner and name, which is enough to match.
         e.AddListener(ListenerKey::Named(&o, "once"), [&e, &o] {
             ++o.calls;
             e.RemoveListener(ListenerKey::Named(&o, "once"));
         });
         // This call runs the listener once. The test's own Invoke then finds nothing to call, so
         // the count stays at 1.
         e.Invoke();
     },
     1, 0},
    {"OpenCloseCyclesLeaveOne",
     [](UiEvent<>& e, Owner& o, Owner&) {
         // Stands for a window that binds on opening and unbinds on closing. A registration left
         // behind by any cycle would raise the final count above 1.
         for (int i = 0; i < 5; ++i) {
             e.AddListener(&o, &Owner::Handler);
             e.RemoveListener(&o, &Owner::Handler);
         }
         e.AddListener(&o, &Owner::Handler);
     },
     1, 0},
};
INSTANTIATE_TEST_SUITE_P(Ui, Listeners, testing::ValuesIn(kListenerCases),
                         [](const testing::TestParamInfo<ListenerCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(ListenersTest, FreeFunctionsAndDestroyedTargets) {
    // A plain test has no fixture to prepare the scene, so it clears the scene itself before
    // creating objects.
    Scene::ResetForTests();
    UiEvent<> event;
    gFreeCalls = 0;
    event.AddListener(&FreeHandler);
    event.AddListener(&FreeHandler);
    event.Invoke();
    EXPECT_EQ(gFreeCalls, 2);
    // A free function is identified by its address, and here too one removal drops both
    // registrations.
    event.RemoveListener(&FreeHandler);
    EXPECT_EQ(event.listenerCount(), 0);

    // A window destroyed without unbinding is skipped instead of called through a dead pointer.
    GameObject* go = GameObject::Create("Win", nullptr, true);
    Button& window = go->AddComponent<Button>();
    UiEvent<> other;
    other.AddListener(&window, &Button::Press);
    // Destroys the button at once, so its listener is already without a target when the event is
    // invoked.
    Object::DestroyImmediate(go);
    other.Invoke();
    // Invoke skips the dead listener but does not remove it, so it still counts.
    EXPECT_EQ(other.listenerCount(), 1);
    Scene::ResetForTests();
}

}  // namespace
}  // namespace ui_test
