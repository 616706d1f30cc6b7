// Percentiles of the frame times.
#include "engine/render/frame_stats.h"

#include <algorithm>
#include <cmath>

namespace engine {

double FrameTimes::Percentile(double fraction) const {
    if (samples_.empty()) return 0.0;
    std::vector<double> sorted = samples_;
    const double clamped = std::clamp(fraction, 0.0, 1.0);
    // Nearest rank: the smallest sample with at least `fraction` of all samples at or below it.
    std::size_t rank = static_cast<std::size_t>(std::ceil(clamped * static_cast<double>(sorted.size())));
    rank = std::clamp<std::size_t>(rank, 1, sorted.size()) - 1;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(rank), sorted.end());
    return sorted[rank];
}

}  // namespace engine
