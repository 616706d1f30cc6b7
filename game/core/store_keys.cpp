#include "game/core/store_keys.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <utility>

#include "game/core/local_save.h"
#include "game/economy/languages.h"

namespace {

using Entry = std::pair<std::string_view, StoreKeyType>;

constexpr std::array<Entry, 22> kKeys = {{
    {"LEVEL", StoreKeyType::Int},
    {"STAGE_LEVEL", StoreKeyType::Int},
    {"UNLOCK_LEVEL", StoreKeyType::Int},
    {"UNLOCK_STAGE_LEVEL", StoreKeyType::Int},
    {"LAST_VIP", StoreKeyType::Int},
    {"FIRST_REWARD", StoreKeyType::Bool},
    {"SHOW_NEW_WEAPON", StoreKeyType::Bool},
    {"SHOW_TRY_WEAPON", StoreKeyType::Bool},
    {"GREEN_SCREEN", StoreKeyType::Bool},
    {"USE_WEAPON", StoreKeyType::Int},
    {"JOY_STICK", StoreKeyType::Bool},
    {"CURRENT_NAME", StoreKeyType::String},
    {"WEAPON_PRICE", StoreKeyType::Bool},
    {"UNLOCK_ALL_WEAPON", StoreKeyType::Bool},
    {"OpenMusic", StoreKeyType::Bool},
    {"OpenVirate", StoreKeyType::Bool},
    {"LANGUAGE", StoreKeyType::Language},
    {"HasRating", StoreKeyType::Bool},
    {"LastRateTimeKey", StoreKeyType::String},
    {"RateCountKey", StoreKeyType::Int},
    {"HIDE_UI", StoreKeyType::Bool},
    {"CHEAT_SHOW_AD", StoreKeyType::Bool},
}};

/// Per-entry keys: the prefix directly followed by the entry's id.
constexpr std::array<Entry, 4> kPrefixes = {{
    {"UnLockShopItemId", StoreKeyType::Bool},
    {"TRY_LEVEL", StoreKeyType::Int},
    {"TRY_BACK_WEAPON", StoreKeyType::Int},
    {"GESTURE_HINT", StoreKeyType::Bool},  // a gesture's first-use hint is done (the id is a ControlKind)
}};

template <typename T>
bool ParseWhole(std::string_view text, T& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

std::optional<bool> ParseBool(std::string_view text) {
    if (text == "1" || text == "true") return true;
    if (text == "0" || text == "false") return false;
    return std::nullopt;
}

// The two string keys hold 64-bit numbers in decimal.
bool IsDecimal64(std::string_view text) {
    std::int64_t value = 0;
    return ParseWhole(text, value);
}

}  // namespace

std::optional<StoreKeyType> StoreKeyTypeOf(std::string_view key) {
    for (const auto& [name, type] : kKeys)
        if (key == name) return type;
    for (const auto& [prefix, type] : kPrefixes) {
        if (key.size() <= prefix.size() || key.substr(0, prefix.size()) != prefix) continue;
        int id = 0;
        if (ParseWhole(key.substr(prefix.size()), id) && id >= 0) return type;
    }
    return std::nullopt;
}

std::string CheckStorePreset(const std::string& text) {
    const auto eq = text.find('=');
    if (eq == std::string::npos || eq == 0) return "'" + text + "' is not KEY=VALUE";
    const std::string key = text.substr(0, eq);
    const std::string_view value = std::string_view(text).substr(eq + 1);
    const auto type = StoreKeyTypeOf(key);
    if (!type) return "'" + key + "' is not a key the game stores";
    int number = 0;
    switch (*type) {
        case StoreKeyType::Int:
            if (!ParseWhole(value, number)) return key + " holds a whole number, not '" + std::string(value) + "'";
            break;
        case StoreKeyType::Bool:
            if (!ParseBool(value)) return key + " holds 1/0 (true/false), not '" + std::string(value) + "'";
            break;
        case StoreKeyType::String:
            if (!IsDecimal64(value)) return key + " holds a decimal 64-bit number, not '" + std::string(value) + "'";
            break;
        case StoreKeyType::Language:
            if (!Languages::IsKnown(value)) return key + " holds zh or en, not '" + std::string(value) + "'";
            break;
    }
    return {};
}

bool ApplyStorePreset(const std::string& text) {
    if (!CheckStorePreset(text).empty()) return false;
    const auto eq = text.find('=');
    const std::string key = text.substr(0, eq);
    const std::string value = text.substr(eq + 1);
    int number = 0;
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
            LocalSave::SetString(key, value);
            break;
    }
    return true;
}
