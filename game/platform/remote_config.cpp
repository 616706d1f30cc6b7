/*
 * Builds the configuration record in layers: struct defaults, then the JSON file, then KEY=VALUE
 * overrides, each layer replacing what came before. Both sources write through SetRemoteField,
 * which looks the key up in one field table and checks the value's type. Errors travel as text,
 * with an empty string meaning success; the loaders log them and carry on with the remaining
 * entries.
 */
#include "game/platform/remote_config.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/base/log.h"
#include "engine/store/store.h"

namespace {

// Every field of RemoteData, in the struct's order; exactly one of the two members is set.
struct Field {
    const char* name;
    std::string RemoteData::*text;
    int RemoteData::*number;
};
// A field without a row here is rejected as unknown by the file and the overrides, and is left out
// of RemoteDataToJson.
const Field kFields[] = {
    {"ab_experiment_group", &RemoteData::ab_experiment_group, nullptr},
    {"levelNewWeapon", nullptr, &RemoteData::levelNewWeapon},
    {"holdRelease", nullptr, &RemoteData::holdRelease},
    {"weaponPrice", nullptr, &RemoteData::weaponPrice},
    {"joyStick", nullptr, &RemoteData::joyStick},
};

const Field* FindField(std::string_view name) {
    for (const Field& field : kFields)
        if (name == field.name) return &field;
    return nullptr;
}

std::string UnknownField(const std::string& key) {
    std::string names;
    for (const Field& field : kFields) names += std::string(names.empty() ? "" : ", ") + field.name;
    return "'" + key + "' is not a remote configuration field (" + names + ")";
}

bool FitsInt(const nlohmann::json& value) {
    // Unsigned values are tested first because reading a huge one as int64 could wrap into range.
    // 3000000000 is refused here, and 2.0 is refused below as a float.
    if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= std::numeric_limits<int>::max();
    if (!value.is_number_integer()) return false;
    const auto n = value.get<std::int64_t>();
    return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}

// The option's text as the JSON value it stands for: a whole number for a number field when it
// reads as one, else the text itself (which a number field then refuses, naming it).
nlohmann::json OverrideValue(const Field& field, std::string_view text) {
    if (field.number) {
        int number = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
        // The end check rejects trailing characters: "12abc" parses as 12 but stops early, so it
        // stays text. "3000000000" overflows int, sets ec and stays text too.
        if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) return number;
    }
    return std::string(text);
}

// Parses KEY=VALUE into `data`; "" or what is wrong (then `data` is unchanged).
std::string SetFromOverride(RemoteData& data, const std::string& text) {
    // Only the first '=' splits, so "ab_experiment_group=a=b" stores "a=b". An empty value is
    // allowed for a text field and refused for a number field.
    const auto eq = text.find('=');
    if (eq == std::string::npos || eq == 0) return "'" + text + "' is not KEY=VALUE";
    const std::string key = text.substr(0, eq);
    const Field* field = FindField(key);
    if (!field) return UnknownField(key);
    return SetRemoteField(data, key, OverrideValue(*field, std::string_view(text).substr(eq + 1)));
}

}  // namespace

std::filesystem::path RemoteFileBeside(const std::string& storePath) {
    // A store without a file has no folder to look in; the empty path makes ApplyRemoteFile return
    // without logging.
    if (storePath.empty() || storePath == engine::KeyValueStore::InMemory) return {};
    return std::filesystem::path(storePath).parent_path() / "remote.json";
}

std::string SetRemoteField(RemoteData& data, const std::string& key, const nlohmann::json& value) {
    const Field* field = FindField(key);
    if (!field) return UnknownField(key);
    if (field->number) {
        if (!FitsInt(value)) return key + " holds a 32-bit whole number, not " + value.dump();
        data.*field->number = value.get<int>();
    } else {
        if (!value.is_string()) return key + " holds a string, not " + value.dump();
        data.*field->text = value.get<std::string>();
    }
    return {};
}

void ApplyRemoteFile(RemoteData& data, const std::filesystem::path& file) {
    std::error_code ec;
    // A missing file is normal and silent. The error_code overload reports a failed lookup without
    // throwing.
    if (file.empty() || !std::filesystem::exists(file, ec)) return;
    const auto fail = [&file](const std::string& what) {
        engine::Log::Error("remote config {}: {}; every field keeps its default", file.string(), what);
    };
    std::ifstream in(file, std::ios::binary);
    if (!std::filesystem::is_regular_file(file, ec) || !in) return fail("cannot be read");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    nlohmann::json root;
    try {
        // The whole text is parsed before any field is written, so a syntax error near the end
        // still leaves the record untouched.
        root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        return fail("not JSON (syntax error at byte " + std::to_string(e.byte) + ")");
    }
    if (!root.is_object()) return fail(std::string("not a JSON object but ") + root.type_name());
    // Keys are applied one by one, so {"joyStick": "x", "holdRelease": 1} logs the first and still
    // sets the second.
    for (const auto& [key, value] : root.items())
        if (const std::string err = SetRemoteField(data, key, value); !err.empty())
            engine::Log::Error("remote config {}: {}; the key is ignored", file.string(), err);
    engine::Log::Info("remote config {}: applied", file.string());
}

std::string CheckRemoteOverride(const std::string& text) {
    // Runs the real parser on a throwaway record, so it accepts exactly the texts LoadRemoteData
    // would apply.
    RemoteData scratch;
    return SetFromOverride(scratch, text);
}

RemoteData LoadRemoteData(const std::filesystem::path& file, const std::vector<std::string>& overrides) {
    RemoteData data;
    ApplyRemoteFile(data, file);
    // Applied in list order, so the last override of a repeated key wins.
    for (const std::string& text : overrides)
        if (const std::string err = SetFromOverride(data, text); !err.empty())
            engine::Log::Error("remote config override {}: {}; ignored", text, err);
    return data;
}

nlohmann::json RemoteDataToJson(const RemoteData& data) {
    nlohmann::json object = nlohmann::json::object();
    // Only the member pointer that is set may be dereferenced, hence the test on number; wrapping
    // both branches as json gives them one type.
    for (const Field& field : kFields)
        object[field.name] = field.number ? nlohmann::json(data.*field.number) : nlohmann::json(data.*field.text);
    return object;
}
