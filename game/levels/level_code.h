// The arithmetic of the endless level sequence, shared by the game and by the asset generator
// (which builds a doll, its data and its picture for every level code): how levels split into
// stages, which levels are reward (VIP) levels, how many layouts exist, and the level code that
// names a stage's doll. Header-only and without dependencies, so the generator includes it as is.
#pragma once

namespace levels {

/// Every third level is a reward (VIP) level: a single stage against a dressed-up doll, offered
/// behind an advertisement and paying more; the other levels are normal levels.
inline constexpr int kVipEvery = 3;
/// Stages of a normal level.
inline constexpr int kStageCount = 5;
/// Stages of a VIP level.
inline constexpr int kVipStageCount = 1;
/// Stage number (from 1) of a normal level's boss: its last stage, a bigger doll.
inline constexpr int kBossStage = kStageCount;

/// Levels 1 to kLayoutCount each build a layout of their own (a doll per stage); from the next
/// level on the game reuses them, a normal level drawing a normal layout and a VIP level a VIP one.
inline constexpr int kLayoutCount = 39;
/// VIP layouts among them: levels 3, 6, …, 39.
inline constexpr int kVipLayoutCount = kLayoutCount / kVipEvery;

/// A level code carries the layout in its thousands and the stage number (from 1) below them:
/// 2003 is the third stage of layout 2. No level has anywhere near a thousand stages, so a code
/// splits back into layout and stage exactly.
inline constexpr int kCodeLayoutUnit = 1000;

constexpr bool IsVipLevel(int level) {
    return level % kVipEvery == 0;
}

/// The code of stage stageIndex (from 0) of layout: the name of its doll template and data
/// ("Role/Doll2003"), of its picture in the level-choice list and of its reward-level preview.
constexpr int LevelCode(int layout, int stageIndex) {
    return layout * kCodeLayoutUnit + stageIndex + 1;
}
constexpr int CodeLayout(int code) {
    return code / kCodeLayoutUnit;
}
/// The stage number, from 1.
constexpr int CodeStage(int code) {
    return code % kCodeLayoutUnit;
}

static_assert(LevelCode(1, 0) == 1001 && LevelCode(2, 2) == 2003, "first stage of level 1, third of level 2");
static_assert(CodeLayout(LevelCode(39, 0)) == 39 && CodeStage(LevelCode(7, kStageCount - 1)) == kBossStage);

}  // namespace levels
