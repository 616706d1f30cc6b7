// Frame-time statistics for the run's report: every frame's CPU milliseconds, summarised as the
// median and the 95th percentile.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class FrameTimes {
public:
    void Add(double milliseconds) { samples_.push_back(milliseconds); }
    std::size_t count() const { return samples_.size(); }
    /// 0 when there are no samples.
    double Median() const { return Percentile(0.5); }
    double P95() const { return Percentile(0.95); }
    /// Nearest-rank percentile, fraction in [0, 1].
    double Percentile(double fraction) const;
    void Clear() { samples_.clear(); }

private:
    std::vector<double> samples_;
};

}  // namespace engine
