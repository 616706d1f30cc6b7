// What a stage build costs for a 2,000-ball doll: loading its doll data file (the text form and the
// compact file the game reads) and building the table from ball key to neighbour rings, and
// instantiating its template (with the physics and animation components registered; components
// the engine does not know yet are skipped, their log silenced). The game has 0.2 s between
// stages; the aim is under 5 ms for both together.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/anim_registry.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/base/log.h"
#include "engine/physics/physics_registry.h"
#include "engine/scene/scene.h"
#include "game/battle/role_data_file.h"
#include "tools/assetgen/doll_data.h"
#include "tools/assetgen/doll_template.h"

namespace {

namespace fs = std::filesystem;

// The boss of level 32: 2,000 balls.
constexpr int kCode = 32005;

struct RoleDataInfo {
    std::string ballKey;
    std::vector<std::string> near1StrList, near2StrList;
};

struct Files {
    fs::path dir;
    std::size_t balls = 0;
    Files() {
        dir = fs::temp_directory_path() / ("popdoll_bench_dolls_" + std::to_string(getpid()));
        fs::create_directories(dir / "Prefab/Role");
        fs::create_directories(dir / "Level");
        const assetgen::DollModel model = assetgen::BuildDollModel(kCode);
        balls = model.BallCount();
        std::ofstream(dir / "Prefab/Role" / ("Doll" + std::to_string(kCode) + ".json"), std::ios::binary)
            << assetgen::DollTemplateJson(model);
        const std::vector<assetgen::BallRings> rings = assetgen::ComputeRings(model);
        std::ofstream(dir / "Level" / ("Doll" + std::to_string(kCode) + ".json"), std::ios::binary)
            << assetgen::DollDataJson(rings);
        std::ofstream(dir / "Level" / ("Doll" + std::to_string(kCode) + ".bytes"), std::ios::binary)
            << assetgen::DollDataFile(rings);
        engine::Resources::SetRoot(dir);
        engine::RegisterPhysicsComponents();
        engine::RegisterAnimAssets();
        // Unknown game components and assets outside this folder would log once per doll.
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    }
    ~Files() { fs::remove_all(dir); }
};

Files& Shared() {
    static Files files;
    return files;
}

void BM_LoadDollData(benchmark::State& state) {
    Files& f = Shared();
    const fs::path file = f.dir / "Level" / ("Doll" + std::to_string(kCode) + ".json");
    std::size_t records = 0;
    for (auto _ : state) {
        const std::string text = engine::ReadFileText(file).value();
        const nlohmann::json j = nlohmann::json::parse(text);
        std::unordered_map<std::string, RoleDataInfo> table;
        table.reserve(j["target"].size());
        for (const auto& r : j["target"]) {
            RoleDataInfo info{r["ballKey"].get<std::string>(), r["near1StrList"].get<std::vector<std::string>>(),
                              r["near2StrList"].get<std::vector<std::string>>()};
            table[info.ballKey] = std::move(info);
        }
        records = table.size();
        benchmark::DoNotOptimize(table);
    }
    state.counters["balls"] = static_cast<double>(records);
    state.counters["fileKB"] = static_cast<double>(fs::file_size(file)) / 1024.0;
}
BENCHMARK(BM_LoadDollData)->Unit(benchmark::kMillisecond);

// The compact file the game reads: read whole and decoded, no text parsed.
void BM_LoadDollDataCompact(benchmark::State& state) {
    Files& f = Shared();
    const fs::path file = f.dir / "Level" / ("Doll" + std::to_string(kCode) + ".bytes");
    std::size_t records = 0;
    for (auto _ : state) {
        const std::string bytes = engine::ReadFileText(file).value();
        const std::optional<role_data_file::Contents> contents = role_data_file::Decode(bytes, nullptr);
        records = contents ? contents->size() : 0;
        benchmark::DoNotOptimize(contents);
    }
    state.counters["balls"] = static_cast<double>(records);
    state.counters["fileKB"] = static_cast<double>(fs::file_size(file)) / 1024.0;
}
BENCHMARK(BM_LoadDollDataCompact)->Unit(benchmark::kMillisecond);

void BM_InstantiateDoll(benchmark::State& state) {
    Files& f = Shared();
    const auto tmpl = engine::Resources::Load<engine::Template>("Prefab/Role/Doll" + std::to_string(kCode));
    if (!tmpl) {
        state.SkipWithError("doll template did not load");
        return;
    }
    // The engine prints errors whatever the console level; send them nowhere while timing.
    std::fflush(stderr);
    const int savedErr = dup(2);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 2);
    std::size_t objects = 0;
    for (auto _ : state) {
        engine::GameObject* doll = engine::Instantiate(tmpl);
        state.PauseTiming();
        objects = engine::Scene::Current().objectCount();
        engine::Object::DestroyImmediate(doll);
        state.ResumeTiming();
    }
    std::fflush(stderr);
    dup2(savedErr, 2);
    close(devNull);
    close(savedErr);
    state.counters["balls"] = static_cast<double>(f.balls);
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_InstantiateDoll)->Unit(benchmark::kMillisecond);

// The same tree without the component types the engine does not register yet, so the figure is not
// dominated by formatting their error lines: what instantiation costs once every type is known,
// less those components' own set-up.
void BM_InstantiateDollRegisteredOnly(benchmark::State& state) {
    Shared();
    const auto full = engine::Resources::Load<engine::Template>("Prefab/Role/Doll" + std::to_string(kCode));
    if (!full) {
        state.SkipWithError("doll template did not load");
        return;
    }
    nlohmann::json root = full->root();
    std::function<void(nlohmann::json&)> strip = [&](nlohmann::json& node) {
        if (auto c = node.find("components"); c != node.end()) {
            nlohmann::json kept = nlohmann::json::array();
            for (auto& comp : *c)
                if (engine::ComponentRegistry::Find(comp.value("type", ""))) kept.push_back(comp);
            *c = kept;
        }
        if (auto ch = node.find("children"); ch != node.end())
            for (auto& child : *ch) strip(child);
    };
    strip(root);
    for (auto& [name, proto] : root["prototypes"].items()) strip(proto);
    const auto tmpl = engine::Template::FromJson(root, full->path());
    for (auto _ : state) {
        engine::GameObject* doll = engine::Instantiate(tmpl);
        state.PauseTiming();
        engine::Object::DestroyImmediate(doll);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateDollRegisteredOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
