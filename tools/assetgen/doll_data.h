// The doll data file: for every ball (key "part_child"), its first ring of neighbours (about 1.5
// spacings away) and its second ring (the next shell, to about 2.5 spacings), found through a
// spatial grid and allowed to cross into neighbouring parts. Area hits spread along these rings.
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/doll_model.h"

namespace assetgen {

/// How far the rings reach, in ball spacings (the pair's mean spacing).
constexpr double kFirstRing = 1.5, kSecondRing = 2.5;

struct BallRef {
    int part = 0, child = 0;
    std::string Key() const { return std::to_string(part) + "_" + std::to_string(child); }
};

struct BallRings {
    BallRef ball;
    std::vector<BallRef> near1, near2;  ///< nearest first
};

/// Rings of every ball, in key order (part, then child).
std::vector<BallRings> ComputeRings(const DollModel& model);

/// The doll data file the game reads (game/battle/role_data_file.h): the balls in ring order,
/// each ring as record indices.
std::string DollDataFile(const std::vector<BallRings>& rings);

/// The same data in the older text form the game still reads when no compact file is there:
/// {"target":[{"ballKey":"0_0","near1StrList":[...],"near2StrList":[...]}, ...]}
std::string DollDataJson(const std::vector<BallRings>& rings);

}  // namespace assetgen
