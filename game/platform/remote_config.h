// Where this build's remote configuration comes from: the fields of RemoteData read from
// "remote.json" beside the player's store, then single fields overridden from the command line
// (KEY=VALUE). One table names every field with its type, so the file, the overrides and the
// report always agree on the names.
#pragma once

#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "game/platform/sdk_types.h"

/// "remote.json" in the folder of the store at `storePath`; empty for a store kept in memory.
std::filesystem::path RemoteFileBeside(const std::string& storePath);

/// Sets the field named `key` from a JSON value of its type (a string, or a whole number that
/// fits 32 bits). "" on success; otherwise what is wrong, and the record is unchanged.
std::string SetRemoteField(RemoteData& data, const std::string& key, const nlohmann::json& value);

/// Applies the members of the JSON object in `file` over `data`. A missing file changes nothing,
/// silently. A file that can't be read, isn't JSON or isn't an object logs one error line and
/// changes nothing; each unknown key or value of the wrong type logs one line naming the file and
/// the key, and the rest of the file still applies.
void ApplyRemoteFile(RemoteData& data, const std::filesystem::path& file);

/// "" when text is a KEY=VALUE naming a field, with a value of its type; otherwise what is wrong.
std::string CheckRemoteOverride(const std::string& text);

/// The record for a run: the defaults, then `file` (when there is one), then the KEY=VALUE
/// overrides in order (one that fails the check is logged and skipped).
RemoteData LoadRemoteData(const std::filesystem::path& file, const std::vector<std::string>& overrides);

/// The record as one JSON object with a member per field, named as in the struct.
nlohmann::json RemoteDataToJson(const RemoteData& data);
