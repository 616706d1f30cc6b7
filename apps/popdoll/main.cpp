// popdoll: parses the command line, opens the desktop or headless backend, builds the first
// scene and runs the frames until asked to stop.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>

#include "apps/popdoll/options.h"
#include "apps/popdoll/report.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/platform/backend.h"
#include "engine/platform/desktop_host.h"
#include "engine/platform/dev_overlay.h"
#include "engine/platform/input_script.h"
#include "engine/platform/screenshots.h"
#include "engine/platform/services.h"
#include "engine/render/font.h"
#include "engine/render/render_registry.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/store/store.h"
#include "engine/ui/event_system.h"
#include "game/app/auto_player.h"
#include "game/app/first_scene.h"
#include "game/app/game_report.h"
#include "game/battle/script_hit.h"
#include "game/core/store_keys.h"
#include "game/economy/settings_mgr.h"
#include "game/platform/ad_manager.h"
#include "game/platform/hw.h"
#include "game/platform/remote_config.h"
#include "game/ui/cheat_window.h"
#include "game/ui/popup_windows.h"
#include "game/ui/script_click.h"
#include "game/ui/script_gestures.h"
#include "tools/demo/demo_scene.h"

namespace {

std::filesystem::path DefaultAssets(const char* argv0) {
    // The build writes assets/ at the top of the build tree; the executable is in <build>/apps/popdoll.
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::weakly_canonical(std::filesystem::path(argv0), ec);
    for (std::filesystem::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
        if (std::filesystem::is_directory(dir / "assets")) return dir / "assets";
    return "assets";
}

// Desktop frames are paced to the target frame rate (vsync usually paces them already).
void PaceFrame(std::chrono::steady_clock::time_point frameStart) {
    const int fps = engine::Application::targetFrameRate();
    if (fps <= 0) return;
    std::this_thread::sleep_until(frameStart + std::chrono::microseconds(1000000 / fps));
}

}  // namespace

int main(int argc, char** argv) {
    const popdoll::ParseResult parsed = popdoll::ParseOptions(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    const popdoll::Options& options = *parsed.options;

    // Headless runs are silent: SDL's dummy audio driver, unless the caller chose another.
    if (options.headless) setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!options.log.empty() && !engine::Log::OpenFile(options.log))
        engine::Log::Error("log file {} can't be opened; logging to stderr only", options.log);
    engine::Resources::SetRoot(options.assets.empty() ? DefaultAssets(argv[0]) : std::filesystem::path(options.assets));
    engine::Font::SetDefaultPath((engine::Resources::root() / "Fonts/wqy-microhei.ttc").string());

    // Verbs first: the script is checked whole before anything starts.
    int scriptExitCode = 0;
    int autoplayExitCode = 0;
    engine::Ref<AutoPlayer> autoPlayer;
    RegisterClickVerb(scriptExitCode);
    RegisterGestureVerbs();
    RegisterHitVerb();
    engine::platform::InputScript script;
    if (!options.script.empty() && !script.Load(options.script)) {
        std::fputs(script.ErrorReport().c_str(), stderr);
        return 2;
    }

    // A store that is no file, can't be opened or is in use by another running game: its one line
    // has been logged, and nothing is played over it.
    if (engine::Store::Open(options.store).refusal() != engine::KeyValueStore::Refusal::None) return 2;
    for (const std::string& preset : options.sets) ApplyStorePreset(preset);
    HW::UseRemoteData(LoadRemoteData(RemoteFileBeside(engine::Store::Get().Path()), options.remotes));
    engine::Random::InitState(options.seed.value_or(static_cast<std::uint32_t>(std::time(nullptr))));

    auto backend = engine::platform::CreateBackend({options.headless, options.width, options.height});
    if (!backend) return 1;
    engine::platform::ScreenshotSchedule shots;
    for (const auto& s : options.screenshots) shots.Add(s.frame, s.file);

    engine::Scene& scene = engine::Scene::Current();
    // Hooks run in the order added: the backend's events and the script, the native host (its
    // overlays keep their taps from the game), then the UI's pointer.
    // The script always runs (it may be empty): the autoplay bot's taps go through it too.
    engine::platform::FrameStages stages(scene, *backend, &script, &shots);
    auto host = std::make_unique<engine::DesktopHost>(engine::DesktopHost::Settings{
        engine::ParseAdsMode(options.ads).value_or(engine::AdsMode::Watch), Assets::VantorSdk::AdManager::kReceiverName,
        engine::DesktopHost::AnalyticsFileBeside(engine::Store::Get().Path())});
    host->Install(scene);
    // Progress that can't be kept is the player's to know, not only the log's.
    if (engine::Store::Get().FellBackToMemory()) host->ShowNotice("无法保存进度：本次游戏的进度不会保留", 8);
    const engine::DesktopHost* desktop = host.get();
    engine::NativeHost::Set(std::move(host));
    engine::EventSystem::Current().Install(scene);

    if (options.demo) {
        engine::RegisterRenderComponents();
        demo::BuildDemoScene();
    } else if (options.viewDoll) {
        if (!BuildDollViewScene(*options.viewDoll)) return 1;
    } else {
        SettingWindow::privacyUrl = options.privacyUrl;
        SettingsMgr::runLanguage = options.lang;
        BuildFirstScene();
        if (options.cheat) engine::GameObject::Create("CheatRoute")->AddComponent<CheatRoute>();
        if (options.autoplay) {
            AutoPlayer::Settings bot;
            bot.stages = *options.autoplay;
            bot.watchAds = options.ads == "instant";
            bot.keepWeapon = options.keepWeapon;
            autoPlayer = &engine::GameObject::Create("AutoPlayer")
                              ->AddComponent<AutoPlayer>(script, bot, [&autoplayExitCode](int code) {
                                  autoplayExitCode = code;
                                  engine::Application::Quit();
                              });
        }
    }

    popdoll::Report report;
    report.AddProvider([desktop](nlohmann::json& r) {
        r["drawCalls"] = engine::Renderer::Get().Stats().drawCalls;
        r["notice"] = desktop->notice();
        r["hapticPulses"] = engine::Haptics::pulseCount();
        const engine::KeyValueStore& store = engine::Store::Get();
        r["store"] = {
            {"path", store.Path()}, {"persistent", store.IsPersistent()}, {"pendingWrites", store.PendingWrites()}};
    });
    if (!options.demo && !options.viewDoll) {
        report.AddProvider(AddGameReport);
        engine::platform::DevOverlay::SetGameFigures(AddGameFigures);
    }

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!engine::Application::quitRequested()) {
        if (options.frames && engine::Time::frameCount() >= *options.frames) break;
        const auto begin = Clock::now();
        const float dt =
            options.headless ? engine::Time::fixedDeltaTime : std::chrono::duration<float>(begin - last).count();
        last = begin;
        scene.RunFrame(dt);
        // Writes another program's lock held back go out as soon as it lets go, never waiting.
        engine::Store::Get().FlushPending();
        const double frameMs = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
        report.RecordFrameMs(frameMs);
        engine::platform::DevOverlay::RecordFrameMs(frameMs);
        if (!options.headless) PaceFrame(begin);
    }
    // A bot cut short by --frames has not played its stages: that is a failed run too.
    if (AutoPlayer* bot = autoPlayer.Get(); bot && !bot->finished()) {
        engine::Log::Error("autoplay: the run ended after {} of {} stages", bot->stagesWon(), *options.autoplay);
        autoplayExitCode = 1;
    }
    scene.SendApplicationQuit();
    engine::Log::WriteRepeats();
    // Every file the run was asked to write must be there: a failed write is an error line and
    // a failed run.
    bool written = true;
    for (const std::string& missed : shots.NeverTaken()) {
        engine::Log::Error("screenshot {} not written: the run ended at frame {}", missed, engine::Time::frameCount());
        written = false;
    }
    if (shots.failed() > 0) written = false;
    if (!options.report.empty() && !report.Write(options.report)) written = false;
    engine::Store::Close();
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        engine::Log::Error("standard output can't be written; lines printed by the run are lost");
        written = false;
    }
    if (engine::Log::FileFailed()) written = false;
    if (scriptExitCode != 0) return scriptExitCode;
    if (autoplayExitCode != 0) return autoplayExitCode;
    return written ? 0 : 1;
}
