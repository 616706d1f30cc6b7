/*
 * Boots and drives the whole game inside a test process, standing in for the platform's event
 * pump. Construction wipes the engine's globals, opens the chosen store and hooks input into the
 * scene; Boot then steps frames until the main menu is up. Presses, keys and text only gather in
 * queues until the next Frame, whose platform stage hands them to the engine. Several harnesses
 * may overlap briefly, so a static pointer marks the newest, and only that one tears the globals
 * down.
 */
#include "tests/game/support/game_harness.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/tween.h"
#include "engine/assets/resources.h"
#include "engine/base/captions.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/physics/physics.h"
#include "engine/platform/backend.h"
#include "engine/platform/input_script.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/screen.h"
#include "engine/routine/routine.h"
#include "engine/scene/scene.h"
#include "engine/store/store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "game/app/first_scene.h"
#include "game/app/launch.h"
#include "game/battle/ball_cluster.h"
#include "game/battle/doll_info.h"
#include "game/battle/doll_mgr.h"
#include "game/core/game_state_mgr.h"
#include "game/core/send.h"
#include "game/core/singleton.h"
#include "game/economy/settings_mgr.h"
#include "game/ui/window_mgr.h"

GameHarness::GameHarness() : GameHarness(Options{}) {}

GameHarness::GameHarness(Options options) : options_(options) {
    // Claimed before anything else, so that an older harness destroyed later sees it has been
    // replaced and leaves the globals alone.
    Live() = this;
    // Runs before the settings below, since it resets the scene, the clock and the input; the
    // hooks must go into the scene that exists afterwards.
    ResetGlobals();
    const std::filesystem::path built = std::filesystem::path(POPDOLL_BUILD_DIR) / "assets";
    engine::Resources::SetRoot(options_.assets.empty() ? built : std::filesystem::path(options_.assets));
    // The font comes from the build's assets even when the options name another resources root.
    engine::Font::SetDefaultPath((built / "Fonts/wqy-microhei.ttc").string());
    engine::Store::Open(options_.store.empty() ? engine::KeyValueStore::InMemory : options_.store);
    engine::Random::InitState(options_.seed);
    engine::Screen::SetSize(options_.width, options_.height);
    engine::Scene& scene = engine::Scene::Current();
    // The backend's place in the frame: a new input frame with the queued pointer events.
    inputHook_ = scene.AddStageHook(engine::FrameStage::PlatformEvents, "harness pointer", [this] {
        engine::Input::BeginFrame();
        for (const auto& [phase, at] : pending_) engine::Input::PushPointer(phase, at);
        pending_.clear();
        // Keys pressed last frame go up before new ones go down, so the same key queued on two
        // successive frames gives two separate presses.
        for (const std::string& name : releaseKeys_) engine::Input::PushKey({name, false});
        releaseKeys_.clear();
        for (const std::string& name : pendingKeys_) engine::Input::PushKey({name, true});
        // The keys just pressed become the next frame's releases, and the swap leaves the pending
        // list empty because the release list was cleared above.
        releaseKeys_.swap(pendingKeys_);
        if (!pendingText_.empty()) engine::Input::PushText(pendingText_);
        pendingText_.clear();
        if (options_.script) options_.script->RunFrame(engine::platform::CurrentFrameIndex());
    });
    uiHook_ = engine::EventSystem::Current().Install(scene);
}

GameHarness::~GameHarness() {
    engine::Scene& scene = engine::Scene::Current();
    scene.RemoveStageHook(inputHook_);
    scene.RemoveStageHook(uiHook_);
    // A harness replaced by a newer one (game = std::make_unique<GameHarness>()) leaves the
    // game, the scene and the store to it: closing that store would send the newer run's saves
    // to the player's own store file.
    if (Live() != this) return;
    Live() = nullptr;
    ResetGlobals();
    engine::Store::Close();
}

GameHarness*& GameHarness::Live() {
    static GameHarness* live = nullptr;
    return live;
}

void GameHarness::ResetGlobals() {
    engine::Routines::StopAllForTests();
    engine::Tweens::KillAllForTests();
    engine::Captions::Use("", {});
    // A static of the class rather than of an instance, so it is cleared by hand.
    SettingsMgr::runLanguage.clear();
    // Every manager the game has made is fresh before the scene goes (the bus has no handler to
    // see its teardown) and again after it (nothing the teardown left in a manager survives);
    // start-up initialises them again, one per frame.
    Singletons::ResetAll();
    engine::Scene::ResetForTests();
    engine::Physics::ResetForTests();
    engine::Time::Reset();
    engine::Time::SetTimeScale(1);
    engine::Application::ResetQuit();
    engine::Input::Reset();
    engine::EventSystem::Current().Reset();
    Singletons::ResetAll();
}

void GameHarness::Boot() {
    BuildFirstScene();
    // Start-up takes twelve frames; then the loading screen plays its close animation.
    for (int i = 0; i < 120; ++i) {
        Frame();
        const Launch* launch = engine::Scene::Current().FindObjectOfType<Launch>();
        if (!launch || launch->initStep != 11 || GameStateMgr::Instance().curState != GameState::Main) continue;
        // Null means keep waiting, both while the loading window is open and when none has been
        // made. Boot returns only once the window exists, is no longer open and its object is
        // inactive, that is, after its close animation.
        const BaseWindow* loading =
            WindowMgr::Instance().IsOpen("LoadingWindow") ? nullptr : WindowMgr::Instance().GetWindow("LoadingWindow");
        if (!loading || !loading->gameObject()->activeSelf()) return;
    }
    ADD_FAILURE() << "the game did not reach the main menu within 2 s";
}

void GameHarness::Frame() {
    engine::Scene::Current().RunFrame(engine::Time::fixedDeltaTime);
}

void GameHarness::Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
}

void GameHarness::Seconds(float seconds) {
    // Rounded, not truncated: 0.5 s gives 30 frames even if the float division lands just under
    // 30.
    Frames(static_cast<int>(std::lround(seconds / engine::Time::fixedDeltaTime)));
}

// Runs two frames, so both the press and the release have been delivered on return.
void GameHarness::Tap(engine::Vector2 at) {
    Press(at);
    Frame();
    Release(at);
    Frame();
}

bool GameHarness::Click(const std::string& window, const std::string& path) {
    WindowMgr& windows = WindowMgr::Instance();
    if (!windows.IsOpen(window)) {
        lastError = "window " + window + " is not open";
        return false;
    }
    BaseWindow* w = windows.GetWindow(window);
    engine::Transform* control = w ? w->transform()->Find(path) : nullptr;
    // The isRect test also guards the cast below, which is valid only for a RectTransform.
    if (!control || !control->gameObject()->activeInHierarchy() || !control->isRect()) {
        lastError = "window " + window + " has no visible control " + path;
        return false;
    }
    // True means the tap went to the control's centre, not that the control reacted; lastError
    // keeps its earlier text on success.
    Tap(engine::ui::ScreenCenter(*static_cast<engine::RectTransform*>(control)));
    return true;
}

engine::Vector2 GameHarness::ScreenPoint(const engine::Vector3& world) {
    const engine::Camera* camera = engine::Camera::main();
    // Without a main camera the result is the lower-left corner, which a caller can't tell from a
    // real point there.
    if (!camera) return {0, 0};
    const engine::Vector3 p = camera->WorldToScreenPoint(world);
    return {p.x, p.y};
}

bool GameHarness::KnockOffEveryBall() {
    DollInfo* doll = DollMgr::Instance().curDollInfo;
    if (!doll) return false;
    // A copy: a hit may change the map.
    std::vector<MiniBallProxy*> balls;
    for (const auto& [key, ball] : doll->miniBallDic) balls.push_back(ball);
    // isBallFall is read just before each hit, so balls brought down by an earlier hit are
    // skipped. No frame runs in here.
    for (MiniBallProxy* ball : balls)
        if (!ball->isBallFall) Send::SendMsg(SendType::BulletHit, {ball->gameObject(), 0.0f});
    return true;
}
