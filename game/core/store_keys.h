// The index of the store keys the game reads and writes, with the type each holds and, for the
// numbers, the range of values that mean something; and store presets ("USE_WEAPON=1003")
// written through it before start-up for tests and scenarios.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class StoreKeyType { Int, Bool, String, Language };

/// The values a numeric key may hold (both ends included). A string key of this kind holds its
/// number in decimal.
struct StoreKeyRange {
    std::int64_t min = 0;
    std::int64_t max = 0;
};

/// The type of a key of the game (a per-entry key is its prefix followed by a decimal id); none
/// for a key the game never uses.
std::optional<StoreKeyType> StoreKeyTypeOf(std::string_view key);
/// The range of a numeric key; none for booleans (any integer reads as true or false), for keys
/// the game never uses and for the game's number keys that hold no number.
std::optional<StoreKeyRange> StoreKeyRangeOf(std::string_view key);

/// A stored value brought into its key's range, with one warning when it had to move (a file
/// edited by hand, or written by a build with other limits). Keys without a range pass through.
int ClampStoredInt(std::string_view key, int value);
/// The same for a number kept as decimal text; a text that is no number passes through (its owner
/// reads it as its default).
std::string ClampStoredNumberText(std::string_view key, std::string text);

/// "" when text is a KEY=VALUE the store can take (a known key, a value of its type within its
/// range); otherwise what is wrong with it.
std::string CheckStorePreset(const std::string& text);
/// Write a checked preset through LocalSave (booleans as 1 and 0). False for one that fails the check.
bool ApplyStorePreset(const std::string& text);
