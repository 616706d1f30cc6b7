// The dolls' looks: one design per level code. The doll's random numbers (seeded by the code) give
// its height, skin and hair; its theme (data/doll_looks.json, read by doll_look_themes) builds and
// dresses the body through the builder (doll_look_builder), and the style (doll_look_style) colours
// every ball. Stage 5 of a normal level is its boss, built bigger; reward levels get treasure-like
// looks of their own.
#include "tools/assetgen/doll_look.h"

#include "tools/assetgen/doll_look_themes.h"

namespace assetgen {

const std::array<BoneInfo, kPartCount> kBones{{
    {"Pelvis", -1},
    {"spine", kPelvis},
    {"spine_chest", kSpine},
    {"Head", kChest},
    {"UpperArm_left", kChest},
    {"LowerArm_left", kUpperArmL},
    {"UpperArm_right", kChest},
    {"LowerArm_right", kUpperArmR},
    {"UpperLeg_left", kPelvis},
    {"LowerLeg_left", kUpperLegL},
    {"Foot_left", kLowerLegL},
    {"UpperLeg_right", kPelvis},
    {"LowerLeg_right", kUpperLegR},
    {"Foot_right", kLowerLegR},
}};

std::vector<int> DollCodes() {
    std::vector<int> codes;
    for (int level = 1; level <= levels::kLayoutCount; ++level) {
        const int stages = levels::IsVipLevel(level) ? levels::kVipStageCount : levels::kStageCount;
        for (int s = 0; s < stages; ++s) codes.push_back(levels::LevelCode(level, s));
    }
    return codes;
}

DollDesign DesignDoll(int code) {
    const LookBook& looks = Looks();
    DollDesign d;
    d.code = code;
    d.layout = levels::CodeLayout(code);
    d.stage = levels::CodeStage(code);
    d.reward = IsRewardCode(code);
    d.boss = IsBossCode(code);
    Rng rng(0xD011ull * 1000003ull + static_cast<std::uint64_t>(code) * 7919ull);
    Builder b(d, rng);
    b.body.height = d.reward ? 1.85 : rng.Range(1.72, 1.86);
    b.st().skin = looks.skins[rng.NextU64() % looks.skins.size()];
    b.st().hair = looks.hairs[rng.NextU64() % looks.hairs.size()];
    b.st().noise = static_cast<std::uint64_t>(code);
    if (d.boss) Bossify(b.body, rng.Range(2.05, 2.15));
    const Look& look = looks.Of(d.layout, d.reward);
    Dress(look, b, d.stage, d.boss);
    b.brow = Scale(b.st().hair, 0.8);
    b.Finish();
    d.theme = look.name;
    d.height = b.body.height;
    // Bigger dolls get slightly larger balls; reward dolls are dense and glittery.
    d.spacing = d.boss ? 0.052 : (d.reward ? 0.05 : rng.Range(0.05, 0.056));
    return d;
}

}  // namespace assetgen
