// The index of the store keys the game reads and writes, with the type each holds, and store
// presets ("USE_WEAPON=1003") written through it before start-up for tests and scenarios.
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class StoreKeyType { Int, Bool, String, Language };

/// The type of a key of the game (a per-entry key is its prefix followed by a decimal id); none
/// for a key the game never uses.
std::optional<StoreKeyType> StoreKeyTypeOf(std::string_view key);

/// "" when text is a KEY=VALUE the store can take (a known key, a value of its type); otherwise
/// what is wrong with it.
std::string CheckStorePreset(const std::string& text);
/// Write a checked preset through LocalSave (booleans as 1 and 0). False for one that fails the check.
bool ApplyStorePreset(const std::string& text);
