// The doll templates: "Prefab/Role/Doll{code}" (the battle doll: ragdoll puppet, animated body,
// body parts with their balls and bones) and "Prefab/UIRole/UIDoll{code}" (the reward-level
// preview: the same balls on the UI layer, posed for display, no physics). TEMPLATES.md beside
// this file lists every component and setting they use.
#pragma once

#include <string>

#include "tools/assetgen/doll_model.h"

namespace assetgen {

/// Where a doll stands in the arena: mid-field, facing the camera (its front is −z).
inline constexpr double kDollPositionZ = 3.35;
/// Pixels per metre of the reward-level preview in its window.
inline constexpr double kUIDollScale = 230;

std::string DollTemplateJson(const DollModel& model);
std::string UIDollTemplateJson(const DollModel& model);

}  // namespace assetgen
