// The menu's windows on their real templates: a clean scene, bus, window registry and in-memory
// store per test, the build's assets (templates, atlases, sounds), the UI root on a 720 × 1280
// screen, and fresh managers as a fresh install has them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/anim/tween.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/base/captions.h"
#include "engine/base/time.h"
#include "engine/platform/input.h"
#include "engine/render/screen.h"
#include "engine/routine/routine.h"
#include "engine/scene/scene.h"
#include "engine/store/store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "game/app/game_components.h"
#include "game/battle/battle_mgr.h"
#include "game/core/game_state_mgr.h"
#include "game/core/object_pool.h"
#include "game/core/send.h"
#include "game/economy/currency_mgr.h"
#include "game/economy/rate_mgr.h"
#include "game/levels/level_mgr.h"
#include "game/ui/ui_root_two_d.h"
#include "game/ui/window_mgr.h"
#include "tests/game/support/log_capture.h"

namespace windows_test {

// The build directory comes in through the POPDOLL_BUILD_DIR macro, so the tests find their assets
// whatever directory they are run from.
inline std::filesystem::path BuildAssets() {
    return std::filesystem::path(POPDOLL_BUILD_DIR) / "assets";
}

// Base of every window test. The engine services and game managers are process-wide singletons, so
// SetUp resets or replaces them before each body and TearDown clears what could still point into
// the scene. The helpers are static and look windows up by name through WindowMgr on each call,
// keeping no pointers of their own.
struct WindowsTest : testing::Test {
    LogCapture log;

    // The order matters: engine state and the store first, then the asset root, then the UI root,
    // and the managers last. A failed ASSERT here leaves SetUp at once, and GoogleTest then skips
    // the test body but still runs TearDown.
    void SetUp() override {
        engine::Scene::ResetForTests();
        engine::Time::Reset();
        engine::Tweens::KillAllForTests();
        engine::Routines::StopAllForTests();
        engine::Input::Reset();
        engine::EventSystem::Current().Reset();
        engine::Screen::SetSize(720, 1280);
        // The in-memory store starts empty, so a test's LocalSave writes set its starting position
        // and nothing carries over to the next test.
        engine::Store::Open(engine::KeyValueStore::InMemory);
        engine::Captions::Use("", {});  // the captions as written
        Send::Instance().ClearForTests();
        WindowMgr::Instance().ClearForTests();
        ASSERT_TRUE(std::filesystem::exists(BuildAssets() / "Atlas/UI.png")) << "build the popdoll_assets target first";
        ASSERT_TRUE(std::filesystem::exists(BuildAssets() / "ui/Win_MainWindow.json"))
            << "build the popdoll_hand_assets target first";
        engine::Resources::SetRoot(BuildAssets());
        RegisterGameComponents();
        ASSERT_NE(engine::Instantiate(engine::Resources::Load<engine::Template>("ui/UIRoot")), nullptr);

        ObjectPool::Instance().Clear();
        ObjectPool::Instance().Init();
        // Assigning a default-constructed manager drops whatever the previous test left in the
        // singleton, while references to the instance stay valid.
        CurrencyMgr::Instance() = CurrencyMgr();
        CurrencyMgr::Instance().Init();
        BattleMgr::Instance() = BattleMgr();
        BattleMgr::Instance().Init();
        // LevelMgr gets no Init here: a test first writes the levels it wants to LocalSave and
        // then calls InitLevels, which would otherwise miss them.
        GameStateMgr::Instance() = GameStateMgr();
        LevelMgr::Instance() = LevelMgr();
        RateMgr::Instance() = RateMgr();
    }
    // Tweens and routines stop before the scene is reset, so none is left to act on objects that
    // are gone.
    void TearDown() override {
        engine::Tweens::KillAllForTests();
        engine::Routines::StopAllForTests();
        engine::EventSystem::Current().Reset();
        engine::Scene::ResetForTests();
        WindowMgr::Instance().ClearForTests();
        Send::Instance().ClearForTests();
        ObjectPool::Instance().Clear();
    }

    /// The level manager as start-up leaves it, after the stored position is set.
    static void InitLevels() { LevelMgr::Instance().Init(); }

    // Steps the scene by a fixed time without waiting for the clock. The tests count 60 frames to
    // the second, so Frames(30) is half a second.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Scene::Current().RunFrame(engine::Time::fixedDeltaTime);
    }

    // Gives null when the window, the path or the component is missing. The path is relative to
    // the window's own transform, as in "Root/btnClose".
    template <typename T = engine::Component>
    static T* Control(const std::string& window, const std::string& path) {
        BaseWindow* w = WindowMgr::Instance().GetWindow(window);
        engine::Transform* t = w ? w->transform()->Find(path) : nullptr;
        return t ? t->gameObject()->GetComponent<T>() : nullptr;
    }
    static engine::GameObject* Object(const std::string& window, const std::string& path) {
        BaseWindow* w = WindowMgr::Instance().GetWindow(window);
        engine::Transform* t = w ? w->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }

    /// A finger's tap at the centre of a control: down and up where the control is drawn.
    static void Tap(const engine::GameObject* control) {
        // ASSERT returns from Tap only. The calling test is marked as failed but runs on, so its
        // later checks may fail as a consequence.
        ASSERT_NE(control, nullptr);
        const engine::Vector2 at = engine::ui::ScreenCenter(*control->rectTransform());
        engine::EventSystem::Current().OnPointerDown(at);
        engine::EventSystem::Current().OnPointerUp(at);
    }
    static void Tap(const std::string& window, const std::string& path) { Tap(Object(window, path)); }

    static bool IsOpen(const std::string& window) { return WindowMgr::Instance().IsOpen(window); }
};

}  // namespace windows_test
