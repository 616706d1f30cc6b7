// popdoll: parses the command line, picks the desktop or headless backend and runs the frames.
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "apps/popdoll/options.h"
#include "apps/popdoll/report.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/scene/scene.h"
#include "engine/store/store.h"

namespace {

std::filesystem::path DefaultAssets(const char* argv0) {
    // The build puts the assets folder beside the build tree's root; the executable lives in
    // <build>/apps/popdoll.
    const std::filesystem::path exe = std::filesystem::weakly_canonical(std::filesystem::path(argv0));
    for (std::filesystem::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
        if (std::filesystem::is_directory(dir / "assets")) return dir / "assets";
    return "assets";
}

}  // namespace

int main(int argc, char** argv) {
    const popdoll::ParseResult parsed = popdoll::ParseOptions(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    const popdoll::Options& options = *parsed.options;

    if (!options.log.empty() && !engine::Log::OpenFile(options.log))
        engine::Log::Error("log file {} can't be opened; logging to stderr only", options.log);
    engine::Resources::SetRoot(options.assets.empty() ? DefaultAssets(argv[0]) : std::filesystem::path(options.assets));
    engine::Store::Open(options.store);
    engine::Random::InitState(options.seed.value_or(static_cast<std::uint32_t>(std::time(nullptr))));

    if (!options.headless) {
        std::fprintf(stderr, "popdoll: the desktop window is not available in this build; use --headless\n");
        return 2;
    }

    popdoll::Report report;
    engine::Scene& scene = engine::Scene::Current();
    using Clock = std::chrono::steady_clock;
    while (!engine::Application::quitRequested()) {
        if (options.frames && engine::Time::frameCount() >= *options.frames) break;
        const auto begin = Clock::now();
        scene.RunFrame(engine::Time::fixedDeltaTime);
        report.RecordFrameMs(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
        if (!options.frames && engine::Time::frameCount() >= 60ull * 60 * 60) break;  // an hour of headless frames
    }
    scene.SendApplicationQuit();
    engine::Store::Close();
    if (!options.report.empty() && !report.Write(options.report)) return 1;
    return 0;
}
