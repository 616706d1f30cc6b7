// The one way every rewarded advertisement is asked for: when the host has one ready it is shown
// and the reward waits in the callback; when not (or there is no host component), the tip window
// says so and nothing is granted.
#pragma once

#include <functional>
#include <string>

#include "game/platform/sdk_types.h"

namespace RewardedFlow {

/// Shows a rewarded advertisement of this purpose with placement "0"; reward runs when the host
/// reports it paid. Returns whether one was requested.
bool Request(ADType type, std::function<void(const std::string&)> reward);

}  // namespace RewardedFlow
