// How long the game takes from exec to its first main-menu frame, headless, and how much memory
// it holds by then: popdoll is run as a child with --headless --frames N, N being the first frame
// whose report says "Main" (found once, before timing). The time is exec to exit, so it bounds the
// first menu frame from above; the memory is the child's peak resident set. A run with a
// screenshot shows what a capture adds (the drawing context made for it). Medians of the runs.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Run {
    double ms = 0;
    long peakKb = 0;
    bool ok = false;
};

// popdoll with args; wall time from fork to exit and the child's peak RSS.
Run Launch(const std::vector<std::string>& args) {
    const std::string exe = fs::path(POPDOLL_BUILD_DIR) / "apps/popdoll/popdoll";
    const auto begin = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (std::FILE* null = std::fopen("/dev/null", "w")) {
            dup2(fileno(null), 1);
            dup2(fileno(null), 2);
        }
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Run run;
    run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    run.peakKb = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

std::vector<std::string> Args(int frames, const fs::path& dir, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args{"--headless",
                                  "--size",
                                  "540x960",
                                  "--frames",
                                  std::to_string(frames),
                                  "--store",
                                  (dir / "prefs.sqlite3").string(),
                                  "--seed",
                                  "1"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

template <typename T>
T Median(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? T{} : v[v.size() / 2];
}

void Row(const char* what, const std::vector<Run>& runs) {
    std::vector<double> ms;
    std::vector<long> kb;
    for (const Run& r : runs) {
        ms.push_back(r.ms);
        kb.push_back(r.peakKb);
    }
    std::printf("%-52s %8.1f ms %8.1f MB peak\n", what, Median(ms), static_cast<double>(Median(kb)) / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const fs::path dir = fs::temp_directory_path() / ("popdoll_bench_startup_" + std::to_string(getpid()));
    fs::create_directories(dir);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    // The first frame in the main menu.
    int frames = 0;
    for (int n = 1; n <= 60 && !frames; ++n) {
        const fs::path report = dir / "report.json";
        std::vector<std::string> args = Args(n, dir, {"--report", report.string()});
        if (!Launch(args).ok) continue;
        std::ifstream in(report);
        const nlohmann::json r = nlohmann::json::parse(in, nullptr, false);
        if (r.is_object() && r.value("gameState", "") == "Main") frames = n;
    }
    if (!frames) {
        std::fprintf(stderr, "popdoll never reached the main menu in 60 frames\n");
        fs::remove_all(dir);
        return 1;
    }
    std::printf("first main-menu frame: frame %d\n", frames);

    std::vector<Run> toMenu, oneFrame, withShot;
    for (int i = 0; i < repeats; ++i) {
        toMenu.push_back(Launch(Args(frames, dir)));
        oneFrame.push_back(Launch(Args(1, dir)));
        withShot.push_back(Launch(
            Args(frames, dir, {"--screenshot", std::to_string(frames - 1) + ":" + (dir / "shot.png").string()})));
    }
    Row("exec to exit after the first frame", oneFrame);
    Row("exec to exit after the first main-menu frame", toMenu);
    Row("the same with a screenshot of that frame", withShot);
    fs::remove_all(dir);
    return 0;
}
