// The game's part of the --report snapshot (states, level position, gold, weapon, windows) and of
// the developer overlay's live figures (the doll's balls, projectiles, the pool).
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/platform/dev_overlay.h"

void AddGameReport(nlohmann::json& report);

/// Rows for the overlay's figures pane; cheap enough for every frame.
void AddGameFigures(std::vector<engine::platform::Figure>& rows);
