// A finished doll: its design plus the balls that cover it, grouped by body part in child order,
// each with its radius and colour. Every writer (template, doll data, picture) reads this.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetgen/doll_look.h"

namespace assetgen {

struct Rgb8 {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb8&) const = default;
};

/// A ball's radius as a share of the sampler's nominal spacing: enough overlap that no gap shows.
inline constexpr double kRadiusShare = 0.66;
/// The balls' spacing as the neighbour rings count it: the side of the hexagonal lattice of the same
/// density. The sampler packs balls a little closer than nominal, so neighbours lie about
/// radius / 0.82 apart.
inline double NeighbourSpacing(double radius) {
    return radius / 0.82;
}

struct DollBall {
    dvec3 position{0};  ///< doll space
    double radius = 0;  ///< metres
    int colour = 0;     ///< index into DollModel::colours
};

struct DollModel {
    DollDesign design;
    double spacing = 0;  ///< metres between neighbouring balls on a plain body shape
    std::array<std::vector<DollBall>, kPartCount> parts;
    std::vector<Rgb8> colours;  ///< distinct ball colours, in order of first use

    std::size_t BallCount() const;
};

/// Design the doll of a level code and cover it with balls. Deterministic.
DollModel BuildDollModel(int code);

/// "Doll1001", "PelvisLink": the names the game looks up.
std::string DollName(int code);
std::string PartName(int part);
/// Path of a bone from the template root: "doll/Root/Pelvis/spine".
std::string BonePath(int part);

/// Numbers in the generated JSON: fixed precision, trailing zeros dropped, never "-0".
std::string Num(double v, int decimals = 4);

}  // namespace assetgen
