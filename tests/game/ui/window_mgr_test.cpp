// The window framework on small templates: open/close semantics, groups, animations, masks.
#include "game/ui/window_mgr.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/anim/tween.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/ui/selectable.h"
#include "game/app/game_components.h"
#include "game/ui/ui_root_two_d.h"

namespace {

// Runs WindowMgr on tiny window templates written to a temporary folder, with window classes that
// record each hook call by name. The framework creates the windows itself and cannot hand them the
// fixture's list, so they reach it through this pointer, which SetUp sets before any window
// exists. A test opens or closes windows, steps frames to let animations run, and compares the
// recorded order with the expected one. Errors are collected the same way, through a log sink.
std::vector<std::string>* gHooks = nullptr;

// Self is the concrete window class, which gives each window type an Instance() of its own.
template <typename Self>
class JournalWindow : public BaseWindowWrapper<Self> {
public:
    void InitCtrl() override { Note("InitCtrl"); }
    void OnPreOpen() override { Note("OnPreOpen"); }
    // Notes whether the mask is already showing, because that depends on the opening: without an
    // animation OnOpen comes before the mask, with one it comes after. Windows without a mask have
    // a null pointer here.
    void OnOpen() override { Note(std::string("OnOpen") + (this->mask && this->mask->activeSelf() ? "+mask" : "")); }
    void OnPreClose() override { Note("OnPreClose"); }
    void OnClose() override {
        // Noted before the base version runs, so the journal keeps the order in which the hooks
        // were entered.
        Note("OnClose");
        BaseWindow::OnClose();
    }
    void InitMsg() override { Note("InitMsg"); }
    void ClearMsg() override { Note("ClearMsg"); }

private:
    void Note(const std::string& hook) { gHooks->push_back(this->ClassName() + "." + hook); }
};

// Each class name has to match its template, ui/Win_ plus the name, and the string it is
// registered under in SetUp.
class PlainWindow : public JournalWindow<PlainWindow> {};
class FadeWindow : public JournalWindow<FadeWindow> {};
class GroupAWindow : public JournalWindow<GroupAWindow> {};
class GroupBWindow : public JournalWindow<GroupBWindow> {};
class BareWindow : public JournalWindow<BareWindow> {};

struct WindowTest : testing::Test {
    std::filesystem::path dir;
    std::vector<std::string> hooks;
    std::vector<std::string> errors;
    int sink = 0;

    void Write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((dir / rel).parent_path());
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before anything loads it.
        std::ofstream(dir / rel) << text;
    }
    // The info text is pasted into the WindowInfo object as raw JSON members, without a leading
    // comma. The content child is there so that a test can see the mask and close catcher placed
    // before it.
    static std::string WindowJson(const std::string& cls, const std::string& info) {
        return R"({"name":")" + cls + R"(","rect":{},"components":[{"type":")" + cls + R"("},{"type":"WindowInfo",)" +
               info + R"(}],"children":[{"name":"content","rect":{}}]})";
    }

    void SetUp() override {
        // Scene, clock, tweens and window manager are shared by the whole process, so what an
        // earlier test left is cleared before anything is built.
        engine::Scene::ResetForTests();
        engine::Time::Reset();
        engine::Tweens::KillAllForTests();
        WindowMgr::Instance().ClearForTests();
        gHooks = &hooks;
        // The process id keeps test processes running side by side out of each other's folder.
        dir = std::filesystem::path(testing::TempDir()) / ("popdoll_windows_" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        Write("ui/Prefab/WindowClose.json", R"({"name":"WindowClose","rect":{},"components":[{"type":"Button"}]})");
        Write("ui/Prefab/WindowMask.json", R"({"name":"WindowMask","rect":{},"components":[{"type":"Image"}]})");
        // No animation type is given, so this window opens and closes within the call itself.
        Write("ui/Win_PlainWindow.json", WindowJson("PlainWindow", R"("mask":true,"closeOnEmpty":true)"));
        Write("ui/Win_FadeWindow.json",
              WindowJson("FadeWindow", R"("OpenAnimType":"Alpha","closeAnimType":"Scale","animTime":0.3,"mask":true)"));
        Write("ui/Win_GroupAWindow.json", WindowJson("GroupAWindow", R"("group":3,"closeAnimType":"Alpha")"));
        Write("ui/Win_GroupBWindow.json", WindowJson("GroupBWindow", R"("group":3,"windowType":"Modal")"));
        // Has no components at all, for the case of a template that loads but lacks its window
        // script.
        Write("ui/Win_BareWindow.json", R"({"name":"BareWindow","rect":{}})");
        engine::Resources::SetRoot(dir);
        // Templates name their components as text, so the types must be registered before the
        // first template is instantiated.
        RegisterGameComponents();
        engine::ComponentRegistry::Register<PlainWindow>("PlainWindow");
        engine::ComponentRegistry::Register<FadeWindow>("FadeWindow");
        engine::ComponentRegistry::Register<GroupAWindow>("GroupAWindow");
        engine::ComponentRegistry::Register<GroupBWindow>("GroupBWindow");
        engine::ComponentRegistry::Register<BareWindow>("BareWindow");

        engine::GameObject* root = engine::GameObject::Create("UIRoot", nullptr, true);
        // The layers are created before UIRootTwoD is added, so that they are already there for
        // the component to pick up.
        for (const char* layer : {"Normal", "Modal", "Tips", "System"})
            engine::GameObject::Create(layer, root->transform(), true);
        root->AddComponent<UIRootTwoD>();
        // The sink captures this fixture, so TearDown has to remove it before the fixture goes
        // away. Only errors are kept.
        sink = engine::Log::AddSink([this](const engine::LogEntry& e) {
            if (e.level == engine::LogLevel::Error) errors.push_back(e.text);
        });
    }
    void TearDown() override {
        engine::Log::RemoveSink(sink);
        // Tweens are stopped before the scene objects they animate are cleared.
        engine::Tweens::KillAllForTests();
        engine::Scene::ResetForTests();
        WindowMgr::Instance().ClearForTests();
        std::filesystem::remove_all(dir);
    }
    // Steps are a sixtieth of a second, so an animation of 0.3 s takes 18 frames.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Scene::Current().RunFrame(engine::Time::fixedDeltaTime);
    }
};

TEST_F(WindowTest, OpeningRunsHooksInOrderOnceAndPlacesWindowInItsLayer) {
    WindowMgr& wm = WindowMgr::Instance();
    wm.OpenWindow<PlainWindow>();
    wm.OpenWindow<PlainWindow>();  // already open: nothing
    EXPECT_EQ(hooks, (std::vector<std::string>{"PlainWindow.InitCtrl", "PlainWindow.OnPreOpen", "PlainWindow.InitMsg",
                                               "PlainWindow.OnOpen"}));  // None: OnOpen before the mask shows
    EXPECT_EQ(wm.openList(), std::vector<std::string>{"PlainWindow"});
    PlainWindow* w = PlainWindow::Instance();
    ASSERT_TRUE(w);
    // The object takes its name from the template file, not from the name written inside the JSON.
    EXPECT_EQ(w->gameObject()->name(), "Win_PlainWindow");
    EXPECT_EQ(w->transform()->parent(), UIRootTwoD::Instance()->normalCanvas.Get());
    // Mask and close catcher sit behind the content, the mask behind the catcher.
    EXPECT_EQ(w->transform()->GetChild(0)->gameObject()->name(), "Mask");
    EXPECT_EQ(w->transform()->GetChild(1)->gameObject()->name(), "EmptyClose");
    EXPECT_TRUE(w->mask->activeSelf());

    // Tapping the close catcher closes the window.
    hooks.clear();
    // Closing has no animation either, so the three hooks have run when Press returns and no frame
    // is needed.
    w->emptyClose->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(hooks,
              (std::vector<std::string>{"PlainWindow.ClearMsg", "PlainWindow.OnPreClose", "PlainWindow.OnClose"}));
    // A closed window is hidden, not destroyed; the same instance can still be used afterwards.
    EXPECT_FALSE(w->gameObject()->activeSelf());
    EXPECT_FALSE(w->mask->activeSelf());
    EXPECT_TRUE(wm.openList().empty());
}

TEST_F(WindowTest, AnimatedOpenEndsWithOnOpenAndReopenDuringCloseSkipsOnClose) {
    WindowMgr& wm = WindowMgr::Instance();
    // With the scale at zero, an animation driven by game time would never advance and OnOpen
    // would not arrive.
    engine::Time::SetTimeScale(0);  // window animations run on real time
    wm.OpenWindow<FadeWindow>();
    FadeWindow* w = FadeWindow::Instance();
    EXPECT_FLOAT_EQ(w->canvasGroup->alpha, 0);
    // The messages are hooked up at once, while OnOpen waits for the animation to end.
    EXPECT_EQ(hooks.back(), "FadeWindow.InitMsg");
    Frames(19);  // 0.3 s: 18 frames once the tween starts on the next frame
    EXPECT_EQ(hooks.back(), "FadeWindow.OnOpen+mask");
    EXPECT_FLOAT_EQ(w->canvasGroup->alpha, 1);

    hooks.clear();
    wm.CloseWindow<FadeWindow>();
    Frames(5);
    EXPECT_TRUE(w->gameObject()->activeSelf());  // visible while it animates out
    // Five frames into a close of 0.3 s, so its end is still pending when the window is opened
    // again.
    wm.OpenWindow<FadeWindow>();
    // Long enough for both the new opening and the rest of the interrupted close; an OnClose left
    // pending would have shown up by now.
    Frames(30);
    EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "FadeWindow.OnClose"), 0);
    EXPECT_EQ(hooks.back(), "FadeWindow.OnOpen+mask");
    EXPECT_FLOAT_EQ(w->transform()->localScale().x, 1);  // reset on reopening
    engine::Time::SetTimeScale(1);
}

TEST_F(WindowTest, GroupsExcludeEachOtherAndGroupZeroCloseOnStateChange) {
    WindowMgr& wm = WindowMgr::Instance();
    wm.OpenWindow<PlainWindow>();
    wm.OpenWindow<GroupAWindow>();
    hooks.clear();
    wm.OpenWindow<GroupBWindow>();  // same group 3: A closes first, with its animation
    const auto aCloses = std::find(hooks.begin(), hooks.end(), "GroupAWindow.ClearMsg");
    const auto bOpens = std::find(hooks.begin(), hooks.end(), "GroupBWindow.OnPreOpen");
    ASSERT_NE(aCloses, hooks.end());
    EXPECT_LT(aCloses, bOpens);
    // The new window does not wait for the old one: A is still fading out while B is already open.
    EXPECT_TRUE(GroupAWindow::Instance()->gameObject()->activeSelf());
    EXPECT_EQ(GroupBWindow::Instance()->transform()->parent(), UIRootTwoD::Instance()->modalCanvas.Get());
    Frames(20);
    EXPECT_FALSE(GroupAWindow::Instance()->gameObject()->activeSelf());
    EXPECT_EQ(wm.openList(), (std::vector<std::string>{"PlainWindow", "GroupBWindow"}));
    // PlainWindow names no group and so falls in group 0; B is in group 3 and stays open.
    wm.CloseGroupWindow(0);
    EXPECT_EQ(wm.openList(), std::vector<std::string>{"GroupBWindow"});
}

TEST_F(WindowTest, ClosingUnopenedCreatesHiddenAndFailuresAreLoggedForGood) {
    WindowMgr& wm = WindowMgr::Instance();
    wm.CloseWindow<PlainWindow>();
    ASSERT_TRUE(PlainWindow::Instance());
    EXPECT_FALSE(PlainWindow::Instance()->gameObject()->activeSelf());
    // The window had to be created to be closed, but it was never open, so none of the closing
    // hooks run.
    EXPECT_EQ(hooks, std::vector<std::string>{"PlainWindow.InitCtrl"});

    wm.OpenWindow("MissingWindow");
    wm.OpenWindow("MissingWindow");
    // The first attempt logs three errors: the failed load, the missing window and the failed
    // opening. The second adds only the last of these, which shows that the load is not tried
    // again.
    EXPECT_EQ(errors,
              (std::vector<std::string>{
                  "Failed UIPrb_Local from ui/Win_MissingWindow", "无法获得窗口MissingWindow资源！",
                  "open window fail window is null MissingWindow", "open window fail window is null MissingWindow"}));
    errors.clear();
    // Here the template itself loads, so the first error names the missing script instead of the
    // resource.
    wm.OpenWindow<BareWindow>();
    EXPECT_EQ(errors, (std::vector<std::string>{"预制上没有挂对应的脚本:BareWindow",
                                                "open window fail window is null BareWindow"}));
}

TEST_F(WindowTest, SecondUiRootRemovesItself) {
    engine::GameObject* second = engine::GameObject::Create("UIRoot2", nullptr, true);
    second->AddComponent<UIRootTwoD>();
    // The reference is taken while the object still exists; it turns false once the object is
    // destroyed, which a plain pointer could not show.
    engine::Ref<engine::GameObject> ref(second);
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(UIRootTwoD::Instance()->gameObject()->name(), "UIRoot");
}

}  // namespace
