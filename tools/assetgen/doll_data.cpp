// Neighbour rings by spatial grid: each ball looks only at the balls in the grid cells around it.
#include "tools/assetgen/doll_data.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "game/battle/role_data_file.h"

namespace assetgen {

// Finds which balls lie near each other on a doll and writes the result in two forms. ComputeRings
// flattens the parts into one list, looks up candidates through a grid and sorts them into two
// rings by distance over the pair's mean spacing. Both writers take that vector as it stands:
// DollDataFile swaps ball references for positions in the vector, so a ball named in a ring must
// be in it too, while DollDataJson spells the references out as keys.
std::vector<BallRings> ComputeRings(const DollModel& model) {
    struct Flat {
        BallRef ref;
        dvec3 p;
        double spacing;
    };
    std::vector<Flat> flat;
    dvec3 lo(1e9), hi(-1e9);
    double maxSpacing = 0;
    for (int part = 0; part < kPartCount; ++part) {
        const auto& balls = model.parts[static_cast<std::size_t>(part)];
        for (std::size_t i = 0; i < balls.size(); ++i) {
            const double spacing = NeighbourSpacing(balls[i].radius);
            flat.push_back({{part, static_cast<int>(i)}, balls[i].position, spacing});
            lo = glm::min(lo, balls[i].position);
            hi = glm::max(hi, balls[i].position);
            maxSpacing = std::max(maxSpacing, spacing);
        }
    }
    // A pair's mean spacing never exceeds maxSpacing, so no pair within the second ring is farther
    // apart than this. With a largest spacing of 0.056 the reach is 0.14.
    const double reach = kSecondRing * maxSpacing;
    PointGrid grid(lo - reach, hi + reach, reach);
    for (std::size_t i = 0; i < flat.size(); ++i) grid.Insert(static_cast<int>(i), flat[i].p);

    std::vector<BallRings> out(flat.size());
    std::vector<std::pair<double, int>> found;
    for (std::size_t i = 0; i < flat.size(); ++i) {
        out[i].ball = flat[i].ref;
        found.clear();
        grid.ForNear(flat[i].p, [&](int j) {
            if (j == static_cast<int>(i)) return;
            // The mean makes the test symmetric: two balls land in the same ring of each other.
            // Spacings 0.05 and 0.04 average 0.045, so balls 0.09 apart score 2.0 and go to the
            // second ring.
            const double s = 0.5 * (flat[i].spacing + flat[static_cast<std::size_t>(j)].spacing);
            const double d = glm::length(flat[static_cast<std::size_t>(j)].p - flat[i].p) / s;
            if (d <= kSecondRing) found.emplace_back(d, j);
        });
        // Nearest first; equal distances by index, so the order never depends on the grid.
        std::sort(found.begin(), found.end());
        // The rings don't overlap: a score of exactly 1.5 belongs to near1 alone.
        for (const auto& [d, j] : found)
            (d <= kFirstRing ? out[i].near1 : out[i].near2).push_back(flat[static_cast<std::size_t>(j)].ref);
    }
    return out;
}

std::string DollDataFile(const std::vector<BallRings>& rings) {
    // Checked before the indices are narrowed to 16 bits below.
    if (rings.size() > role_data_file::kMaxBalls) throw std::runtime_error("too many balls for a doll data file");
    std::map<std::pair<int, int>, std::uint16_t> recordOf;
    for (std::size_t i = 0; i < rings.size(); ++i)
        recordOf[{rings[i].ball.part, rings[i].ball.child}] = static_cast<std::uint16_t>(i);
    auto records = [&recordOf](const std::vector<BallRef>& refs) {
        std::vector<std::uint16_t> out;
        out.reserve(refs.size());
        // at() throws std::out_of_range for a neighbour that has no entry in rings, rather than
        // writing a wrong index.
        for (const BallRef& r : refs) out.push_back(recordOf.at({r.part, r.child}));
        return out;
    };
    role_data_file::Contents contents;
    // Records go in by the same order that gave recordOf its indices; sorting or skipping here
    // would make the rings point at other balls.
    for (const BallRings& r : rings)
        contents.Add({static_cast<std::uint16_t>(r.ball.part), static_cast<std::uint16_t>(r.ball.child)},
                     records(r.near1), records(r.near2));
    return role_data_file::Encode(contents);
}

std::string DollDataJson(const std::vector<BallRings>& rings) {
    std::string s;
    s.reserve(rings.size() * 220);
    s += "{\"target\":[";
    auto list = [&s](const std::vector<BallRef>& refs) {
        s += '[';
        for (std::size_t k = 0; k < refs.size(); ++k) {
            if (k) s += ',';
            s += '"';
            s += refs[k].Key();
            s += '"';
        }
        s += ']';
    };
    for (std::size_t i = 0; i < rings.size(); ++i) {
        if (i) s += ",\n";
        // Keys are numbers joined by an underscore, such as 0_3, so they need no JSON escaping.
        s += "{\"ballKey\":\"" + rings[i].ball.Key() + "\",\"near1StrList\":";
        list(rings[i].near1);
        s += ",\"near2StrList\":";
        list(rings[i].near2);
        s += '}';
    }
    s += "]}\n";
    return s;
}

}  // namespace assetgen
