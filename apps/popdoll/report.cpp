/*
 * Builds the run's JSON snapshot from the engine's counters, the recorded frame times and the
 * providers' fields, then writes it out.
 */
#include "apps/popdoll/report.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "engine/base/log.h"
#include "engine/base/time.h"

namespace popdoll {
namespace {

// Nearest rank on a sorted copy; the 0.5 rounds the index. For ten values, p = 0.95 gives 9.05, so
// index 9, the largest.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(index, v.size() - 1)];
}

}  // namespace

nlohmann::json Report::Build() const {
    nlohmann::json r;
    r["frameCount"] = engine::Time::frameCount();
    r["time"] = engine::Time::time();
    r["frameMs"] = {{"median", Percentile(frameMs_, 0.5)}, {"p95", Percentile(frameMs_, 0.95)}};
    r["errors"] = engine::Log::Count(engine::LogLevel::Error);
    r["warnings"] = engine::Log::Count(engine::LogLevel::Warning);
    // Providers run last, in the order added, so one can replace a field set above.
    for (const Provider& p : providers_) p(r);
    return r;
}

bool Report::Write(const std::string& path) const {
    // Cleared so that an older failure isn't named as the reason below.
    errno = 0;
    std::ofstream out(path);
    if (out) {
        out << Build().dump(2) << "\n";
        // The bytes reach the file only when flushed: a full disk shows here, not above.
        out.close();
    }
    // Catches a failed open as well as a failed write or close.
    if (!out) {
        engine::Log::Error("report {} can't be written ({}); no report", path,
                           errno != 0 ? std::strerror(errno) : "write failed");
        return false;
    }
    return true;
}

}  // namespace popdoll
