// Every doll is built and written on its own (worker threads take the next code in turn), then the
// pictures are packed into one atlas in code order. Files are the same whatever the thread count.
#include "tools/assetgen/dolls.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "tools/assetgen/doll_data.h"
#include "tools/assetgen/doll_picture.h"
#include "tools/assetgen/doll_template.h"

namespace assetgen {
namespace {

// The doll the loading screen shows ("Atlas/Loading/Doll1002").
constexpr int kLoadingDoll = 1002;

void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream f(file, std::ios::binary);
    f.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!f) throw std::runtime_error("cannot write " + file.string());
}

// Runs job(i) for i in [0, n) on up to `threads` threads; the first exception is rethrown.
template <typename F>
void ParallelFor(std::size_t n, unsigned threads, F&& job) {
    if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::atomic<std::size_t> next{0};
    std::exception_ptr error;
    std::mutex errorLock;
    auto work = [&] {
        for (std::size_t i = next++; i < n; i = next++) {
            try {
                job(i);
            } catch (...) {
                const std::lock_guard lock(errorLock);
                if (!error) error = std::current_exception();
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    if (error) std::rethrow_exception(error);
}

}  // namespace

std::vector<DollModel> BuildDollModels(const std::vector<int>& codes, unsigned threads) {
    std::vector<DollModel> models(codes.size());
    ParallelFor(codes.size(), threads, [&](std::size_t i) { models[i] = BuildDollModel(codes[i]); });
    return models;
}

void WriteDolls(const std::filesystem::path& out, const std::vector<int>& codes, unsigned threads) {
    std::vector<DollModel> models(codes.size());
    ParallelFor(codes.size(), threads, [&](std::size_t i) {
        models[i] = BuildDollModel(codes[i]);
        const DollModel& m = models[i];
        const std::string name = DollName(m.design.code);
        WriteText(out / "Prefab" / "Role" / (name + ".json"), DollTemplateJson(m));
        // The compact doll data only: the game reads it without parsing; the text form of
        // earlier builds would be 50 MB nobody reads, so it goes.
        WriteText(out / "Level" / (name + ".bytes"), DollDataFile(ComputeRings(m)));
        std::filesystem::remove(out / "Level" / (name + ".json"));
        if (m.design.reward) WriteText(out / "Prefab" / "UIRole" / ("UI" + name + ".json"), UIDollTemplateJson(m));
    });
    std::vector<const DollModel*> all;
    for (const DollModel& m : models) all.push_back(&m);
    WriteDollAtlas(out / "Atlas" / "Dolls", all);
    for (const DollModel& m : models)
        if (m.design.code == kLoadingDoll) WriteOneDollAtlas(out / "Atlas" / "Loading", m);
}

}  // namespace assetgen
