/*
 * Describes each stored key by an entry in one of two tables, one matched by the whole name and
 * one by a prefix plus an id, and judges values by that entry. The public functions reach the
 * tables through Find. A stored number outside its range is moved to the nearest bound, whereas a
 * preset outside it is refused. ApplyStorePreset runs CheckStorePreset first and relies on its
 * verdict when it parses the value again and writes it.
 */
#include "game/core/store_keys.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <utility>

#include "engine/base/log.h"
#include "game/core/local_save.h"
#include "game/economy/languages.h"
#include "game/levels/level_mgr.h"

namespace {

// One row of the tables. The name is only a view, so it must refer to text that outlives the
// table, as the string literals below do. A row without a range accepts whatever its type accepts.
struct Entry {
    std::string_view name;
    StoreKeyType type;
    std::optional<StoreKeyRange> range = std::nullopt;
};

// Levels never end, but the level arithmetic (stage-list positions about 3.4 × level, seeds of
// level + stage, layout × 1000 + stage codes) must stay far from 32-bit overflow: 100,000 levels
// (half a million stages, a year of daily play) leave it more than twenty-fold headroom.
constexpr std::int64_t kMaxLevel = 100000;
// Stage indices within a level, from 0.
constexpr StoreKeyRange kStages{0, LevelMgr::STAGE_COUNT - 1};
// Weapon ids are four digits today; the bound leaves room for far larger tables.
constexpr std::int64_t kMaxWeaponId = 999999;

// The array size must follow the number of rows: with too large a size, the spare rows would have
// an empty name and match an empty key. Ranges of Int rows must fit in an int, because
// ClampStoredInt narrows its result.
const std::array<Entry, 22> kKeys = {{
    {"LEVEL", StoreKeyType::Int, StoreKeyRange{1, kMaxLevel}},
    {"STAGE_LEVEL", StoreKeyType::Int, kStages},
    {"UNLOCK_LEVEL", StoreKeyType::Int, StoreKeyRange{1, kMaxLevel}},
    {"UNLOCK_STAGE_LEVEL", StoreKeyType::Int, kStages},
    {"LAST_VIP", StoreKeyType::Int, StoreKeyRange{0, LevelMgr::MAX_LEVEL}},  // 0 or a VIP layout
    {"FIRST_REWARD", StoreKeyType::Bool},
    {"SHOW_NEW_WEAPON", StoreKeyType::Bool},
    {"SHOW_TRY_WEAPON", StoreKeyType::Bool},
    {"GREEN_SCREEN", StoreKeyType::Bool},
    {"USE_WEAPON", StoreKeyType::Int, StoreKeyRange{1, kMaxWeaponId}},
    {"JOY_STICK", StoreKeyType::Bool},
    {"CURRENT_NAME", StoreKeyType::String, StoreKeyRange{0, std::numeric_limits<std::int64_t>::max()}},  // gold
    {"WEAPON_PRICE", StoreKeyType::Bool},
    {"UNLOCK_ALL_WEAPON", StoreKeyType::Bool},
    {"OpenMusic", StoreKeyType::Bool},
    {"OpenVirate", StoreKeyType::Bool},
    {"LANGUAGE", StoreKeyType::Language},
    {"HasRating", StoreKeyType::Bool},
    // A time from the epoch on: its gap to the clock can't overflow (a negative one could).
    {"LastRateTimeKey", StoreKeyType::String, StoreKeyRange{0, std::numeric_limits<std::int64_t>::max()}},
    {"RateCountKey", StoreKeyType::Int, StoreKeyRange{0, 3}},  // the player is asked three times at most
    {"HIDE_UI", StoreKeyType::Bool},
    {"CHEAT_SHOW_AD", StoreKeyType::Bool},
}};

/// Per-entry keys: the prefix directly followed by the entry's id.
const std::array<Entry, 4> kPrefixes = {{
    {"UnLockShopItemId", StoreKeyType::Bool},
    {"TRY_LEVEL", StoreKeyType::Int, StoreKeyRange{0, kMaxLevel}},           // 0: no trial
    {"TRY_BACK_WEAPON", StoreKeyType::Int, StoreKeyRange{0, kMaxWeaponId}},  // 0: none
    {"GESTURE_HINT", StoreKeyType::Bool},  // a gesture's first-use hint is done (the id is a ControlKind)
}};

// True only when the entire text is one number that fits T. Empty text, leading spaces, a plus
// sign, trailing characters and overflow all fail. After a failure out may still have changed:
// "12x" sets it to 12 before the end check rejects it.
template <typename T>
bool ParseWhole(std::string_view text, T& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// Only these four spellings count; "TRUE" or "2" gives no value.
std::optional<bool> ParseBool(std::string_view text) {
    if (text == "1" || text == "true") return true;
    if (text == "0" || text == "false") return false;
    return std::nullopt;
}

}  // namespace

namespace {

// Whole names are tried before prefixes. The pointer returned leads into a constant table, so
// callers may keep it.
const Entry* Find(std::string_view key) {
    for (const Entry& entry : kKeys)
        if (key == entry.name) return &entry;
    for (const Entry& entry : kPrefixes) {
        // The key must be longer than the prefix: "TRY_LEVEL" alone has no id and is unknown.
        if (key.size() <= entry.name.size() || key.substr(0, entry.name.size()) != entry.name) continue;
        int id = 0;
        // "TRY_LEVEL12" yields id 12 and matches, while "TRY_LEVEL-1" and "TRY_LEVEL1x" don't. An
        // id too large for an int is refused as well.
        if (ParseWhole(key.substr(entry.name.size()), id) && id >= 0) return &entry;
    }
    return nullptr;
}

std::int64_t Clamp(std::string_view key, std::int64_t value, const StoreKeyRange& range) {
    const std::int64_t clamped = value < range.min ? range.min : value > range.max ? range.max : value;
    if (clamped != value)
        engine::Log::Warning("store key {} holds {}, outside {}..{}; {} is used", key, value, range.min, range.max,
                             clamped);
    return clamped;
}

}  // namespace

std::optional<StoreKeyType> StoreKeyTypeOf(std::string_view key) {
    const Entry* entry = Find(key);
    return entry ? std::optional(entry->type) : std::nullopt;
}

std::optional<StoreKeyRange> StoreKeyRangeOf(std::string_view key) {
    const Entry* entry = Find(key);
    return entry ? entry->range : std::nullopt;
}

// The comparison is made in 64 bits and the result fits an int again under the ranges in the
// tables. For RateCountKey, 7 becomes 3 and -1 becomes 0.
int ClampStoredInt(std::string_view key, int value) {
    const auto range = StoreKeyRangeOf(key);
    return range ? static_cast<int>(Clamp(key, value, *range)) : value;
}

std::string ClampStoredNumberText(std::string_view key, std::string text) {
    const auto range = StoreKeyRangeOf(key);
    std::int64_t value = 0;
    // Digits too large for 64 bits fail to parse too, so such text is returned as it came.
    if (!range || !ParseWhole(std::string_view(text), value)) return text;
    const std::int64_t clamped = Clamp(key, value, *range);
    // An unmoved number keeps its original spelling, so "007" stays "007"; for CURRENT_NAME, "-5"
    // becomes "0".
    return clamped == value ? text : std::to_string(clamped);
}

std::string CheckStorePreset(const std::string& text) {
    // The split is at the first equals sign; later ones belong to the value. An equals sign at
    // position 0 would leave an empty key and is refused.
    const auto eq = text.find('=');
    if (eq == std::string::npos || eq == 0) return "'" + text + "' is not KEY=VALUE";
    const std::string key = text.substr(0, eq);
    const std::string_view value = std::string_view(text).substr(eq + 1);
    const Entry* entry = Find(key);
    if (!entry) return "'" + key + "' is not a key the game stores";
    int number = 0;
    std::int64_t wide = 0;
    switch (entry->type) {
        case StoreKeyType::Int:
            if (!ParseWhole(value, number)) return key + " holds a whole number, not '" + std::string(value) + "'";
            // The number is widened so that one range check after the switch serves both Int and
            // String keys.
            wide = number;
            break;
        case StoreKeyType::Bool:
            if (!ParseBool(value)) return key + " holds 1/0 (true/false), not '" + std::string(value) + "'";
            break;
        case StoreKeyType::String:
            if (!ParseWhole(value, wide))
                return key + " holds a decimal 64-bit number, not '" + std::string(value) + "'";
            break;
        case StoreKeyType::Language:
            if (!Languages::IsKnown(value)) return key + " holds zh or en, not '" + std::string(value) + "'";
            break;
    }
    // Bool and Language rows have no range, so the zero left in wide is never tested for them.
    // "RateCountKey=4" gives "RateCountKey holds 0..3, not '4'".
    if (entry->range && (wide < entry->range->min || wide > entry->range->max))
        return key + " holds " + std::to_string(entry->range->min) + ".." + std::to_string(entry->range->max) +
               ", not '" + std::string(value) + "'";
    return {};
}

bool ApplyStorePreset(const std::string& text) {
    if (!CheckStorePreset(text).empty()) return false;
    const auto eq = text.find('=');
    const std::string key = text.substr(0, eq);
    const std::string value = text.substr(eq + 1);
    int number = 0;
    // The check has already found this key and parsed this value, so neither the type nor the
    // boolean below can be empty, and the integer parse needs no test of its own.
    switch (*StoreKeyTypeOf(key)) {
        case StoreKeyType::Int:
            ParseWhole(std::string_view(value), number);
            LocalSave::SetInt(key, number);
            break;
        case StoreKeyType::Bool:
            LocalSave::SetBool(key, *ParseBool(value));
            break;
        case StoreKeyType::String:
        case StoreKeyType::Language:
            // The text is passed on exactly as given, without being rewritten from the parsed
            // number.
            LocalSave::SetString(key, value);
            break;
    }
    return true;
}
