// The game's part of the --report snapshot: states, level position, gold, weapon, windows.
#pragma once

#include <nlohmann/json.hpp>

void AddGameReport(nlohmann::json& report);
