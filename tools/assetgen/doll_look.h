// What each doll looks like: its skeleton (joint positions), the solids of its body and accessories,
// the balls placed by hand (eyes, mouth, buttons), its palette and the rules that colour every ball,
// its bones and its ragdoll bodies. One design per level code; the same code gives the same design.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/levels/level_code.h"
#include "tools/assetgen/doll_shape.h"

namespace assetgen {

/// Body parts in skin-list order: a part's position here is its body index in the ball keys.
enum Part {
    kPelvis,
    kSpine,
    kChest,
    kHead,
    kUpperArmL,
    kLowerArmL,
    kUpperArmR,
    kLowerArmR,
    kUpperLegL,
    kLowerLegL,
    kFootL,
    kUpperLegR,
    kLowerLegR,
    kFootR,
    kPartCount
};

struct BoneInfo {
    const char* name;  ///< the animated bone and the muscle's joint share it; the part is name + "Link"
    int parent;        ///< −1: hangs from "Root"
};
extern const std::array<BoneInfo, kPartCount> kBones;

struct Rgb {
    double r = 0, g = 0, b = 0;
};

/// A visible bone inside a part: a capsule (along its local Y) or a sphere, doll space.
struct BoneMesh {
    std::string name;  ///< contains "bone"
    bool sphere = false;
    dvec3 center{0};
    dvec3 direction{0, 1, 0};  ///< capsule axis (unit)
    double length = 0;         ///< capsule end to end
    double radius = 0;
    dvec3 radii{0};  ///< sphere radii
};

/// The ragdoll body that moves a part.
struct RagdollBody {
    enum Kind { Capsule, Box, Sphere } kind = Capsule;
    dvec3 center{0};  ///< doll space
    dvec3 size{0};    ///< box full size; capsule (radius, height, -); sphere (radius, -, -)
    double mass = 1;
    dvec3 lowerLimit{0}, upperLimit{0};  ///< degrees about the joint's x, y, z
};

struct DollDesign {
    int code = 0, layout = 0, stage = 0;
    bool reward = false, boss = false;
    std::string theme;
    double height = 1.8;
    double spacing = 0.05;                   ///< metres between balls on a plain body shape
    double blend = 0.035;                    ///< fillet where body shapes meet
    std::array<dvec3, kPartCount> joints{};  ///< bone positions, doll space (rotations are all zero at rest)
    std::vector<Shape> shapes;
    std::vector<Seed> seeds;
    std::vector<Rgb> palette;  ///< shape regions ≥ kPlainRegion and seed tags index into it
    std::array<std::vector<BoneMesh>, kPartCount> bones;
    std::array<RagdollBody, kPartCount> ragdoll{};

    /// The colour of a ball on shape s at p (before the per-ball shade variation).
    Rgb Colour(const Shape& s, const dvec3& p) const;

    // The look's settings, read by Colour.
    struct Style;
    std::shared_ptr<const Style> style;
};

/// Shape regions from this number up are plain colours: palette[region − kPlainRegion].
constexpr int kPlainRegion = 100;

/// The design of one level code (see DollCodes).
DollDesign DesignDoll(int code);

/// Every level code the game builds: five stages of each normal layout level 1…38 (not multiples
/// of 3) and the one stage of each reward level 3, 6, …, 39, in ascending order (143 codes).
std::vector<int> DollCodes();
inline bool IsRewardCode(int code) {
    return levels::IsVipLevel(levels::CodeLayout(code));
}
inline bool IsBossCode(int code) {
    return !IsRewardCode(code) && levels::CodeStage(code) == levels::kBossStage;
}

}  // namespace assetgen
