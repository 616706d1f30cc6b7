#include "apps/popdoll/report.h"

#include <algorithm>
#include <fstream>

#include "engine/base/log.h"
#include "engine/base/time.h"

namespace popdoll {
namespace {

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
    for (const Provider& p : providers_) p(r);
    return r;
}

bool Report::Write(const std::string& path) const {
    std::ofstream out(path);
    if (!out) {
        engine::Log::Error("report {} can't be written; no report", path);
        return false;
    }
    out << Build().dump(2) << "\n";
    return static_cast<bool>(out);
}

}  // namespace popdoll
