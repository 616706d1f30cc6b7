/*
 * Builds the neighbour table of one doll from either of two file forms and answers lookups in it.
 * LoadData first tries the binary form through a loader registered with the engine's resources,
 * then falls back to JSON text, which GetData splits into string-keyed records and FromRecords
 * turns into the same index-based contents. The table's constructor adds the reverse index that
 * Find needs. A loaded table is const, shared and replaced whole, so whoever holds the old pointer
 * keeps a valid table. Loading can be started by message only between InitMsg and ClearMsg.
 */
#include "game/battle/role_data_mgr.h"

#include <charconv>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "game/core/local_asset_mgr.h"

namespace {

// "3_41" → part 3, child 41; nullopt for anything else.
std::optional<role_data_file::Ball> ParseKey(const std::string& key) {
    // Splits at the first underscore, so in "3_4_1" the child part would be "4_1" and is refused
    // below.
    const auto sep = key.find('_');
    if (sep == std::string::npos) return std::nullopt;
    int part = -1, child = -1;
    const char* end = key.data() + key.size();
    const auto a = std::from_chars(key.data(), key.data() + sep, part);
    const auto b = std::from_chars(key.data() + sep + 1, end, child);
    // Each number must end exactly at its boundary: "3_41x" stops before the x and fails, and an
    // empty side such as "_41" gives an error code.
    if (a.ec != std::errc() || a.ptr != key.data() + sep || b.ec != std::errc() || b.ptr != end) return std::nullopt;
    // from_chars reads a minus sign for an int, so negatives must be refused here; the upper bound
    // keeps the narrowing below lossless.
    if (part < 0 || child < 0 || part > 0xFFFF || child > 0xFFFF) return std::nullopt;
    return role_data_file::Ball{static_cast<std::uint16_t>(part), static_cast<std::uint16_t>(child)};
}

}  // namespace

RoleDataTable::RoleDataTable(role_data_file::Contents contents) : contents_(std::move(contents)) {
    // Keeps the 2N + 1 starts that the layout promises even for N = 0, where the single start is
    // 0.
    if (contents_.ringStarts.empty()) contents_.ringStarts.push_back(0);
    for (std::size_t i = 0; i < contents_.balls.size(); ++i) {
        const role_data_file::Ball& b = contents_.balls[i];
        // Rows and columns grow on demand: parts that no ball uses keep an empty row, and gaps
        // between children hold -1. A lone ball 2_3 gives three rows, the last being -1, -1, -1,
        // 0.
        if (recordOf_.size() <= b.part) recordOf_.resize(b.part + std::size_t{1});
        std::vector<std::int32_t>& children = recordOf_[b.part];
        if (children.size() <= b.child) children.resize(b.child + std::size_t{1}, -1);
        // If two records name the same ball, Find returns the later one.
        children[b.child] = static_cast<std::int32_t>(i);
    }
}

RoleDataTable RoleDataTable::FromRecords(const std::vector<RoleDataInfo>& records) {
    // Keys in the order they first appear; each with the rings of its last record.
    std::map<std::string, std::size_t> indexOf;
    // The pointers refer into records, which must stay unchanged until the rings have been read
    // below.
    std::vector<std::pair<role_data_file::Ball, const RoleDataInfo*>> unique;
    for (const RoleDataInfo& info : records) {
        const std::optional<role_data_file::Ball> ball = ParseKey(info.ballKey);
        if (!ball) continue;
        const auto [it, added] = indexOf.emplace(info.ballKey, unique.size());
        if (added) {
            unique.emplace_back(*ball, &info);
        } else {
            // A repeated key keeps its first position but takes the later rings: keys A, B, A give
            // record 0 for A with the third entry's rings, and record 1 for B.
            unique[it->second].second = &info;
        }
    }
    // Turns neighbour keys into record indices, keeping their order. It runs only after all keys
    // are collected, because a ring may name a ball that comes later in the list.
    auto indices = [&indexOf](const std::vector<std::string>& keys) {
        std::vector<std::uint16_t> ring;
        for (const std::string& key : keys)
            if (const auto it = indexOf.find(key); it != indexOf.end())
                ring.push_back(static_cast<std::uint16_t>(it->second));
        return ring;
    };
    role_data_file::Contents contents;
    for (const auto& [ball, info] : unique)
        contents.Add(ball, indices(info->near1StrList), indices(info->near2StrList));
    return RoleDataTable(std::move(contents));
}

int RoleDataTable::Find(int part, int child) const {
    // The negative checks come first, since a negative int cast to size_t would become a huge
    // index.
    if (part < 0 || child < 0 || static_cast<std::size_t>(part) >= recordOf_.size()) return -1;
    const std::vector<std::int32_t>& children = recordOf_[static_cast<std::size_t>(part)];
    return static_cast<std::size_t>(child) < children.size() ? children[static_cast<std::size_t>(child)] : -1;
}

// Throws std::out_of_range for a record outside the table; the -1 that Find returns for a miss
// becomes a huge index here and throws too.
BallKey RoleDataTable::Key(int record) const {
    const role_data_file::Ball& b = contents_.balls.at(static_cast<std::size_t>(record));
    return MakeBallKey(b.part, b.child);
}

// The starts hold two entries per record plus a closing one: record 3, ring 1 gives at = 7 and
// spans starts[7] to starts[8]. Anything out of range yields an empty span. The span views the
// table's own storage, so it must not outlive the table.
std::span<const std::uint16_t> RoleDataTable::Ring(int record, int ring) const {
    const std::size_t at = static_cast<std::size_t>(record) * 2 + static_cast<std::size_t>(ring);
    if (record < 0 || ring < 0 || ring > 1 || at + 1 >= contents_.ringStarts.size()) return {};
    return std::span<const std::uint16_t>(contents_.neighbours)
        .subspan(contents_.ringStarts[at], contents_.ringStarts[at + 1] - contents_.ringStarts[at]);
}

void RoleDataMgr::Init() {
    InitMsg();
}

namespace {

// The compact files: read whole and decoded, no text parsed. A file that is not one logs why.
void RegisterCompactLoader() {
    // The local static runs the registration once, however many dolls are loaded.
    static const bool registered = [] {
        engine::Resources::RegisterLoader<RoleDataTable>(
            {".bytes"}, [](const std::filesystem::path& file, std::string_view path) -> std::shared_ptr<RoleDataTable> {
                const std::optional<std::string> bytes = engine::ReadFileText(file);
                // Stands as the reason when the file can't be read at all; Decode overwrites it
                // when the bytes are bad.
                std::string error = "it can't be read";
                if (bytes)
                    if (auto contents = role_data_file::Decode(*bytes, &error))
                        return std::make_shared<RoleDataTable>(std::move(*contents));
                engine::Log::Error("doll data {} is not valid ({}); treated as missing", path, error);
                return nullptr;
            });
        return true;
    }();
    (void)registered;
}

}  // namespace

void RoleDataMgr::InitMsg() {
    Send::RegisterMsg(SendType::ClearDollData, {this, &RoleDataMgr::OnClearDollData});
    Send::RegisterMsg(SendType::TryLoadRoleData, {this, &RoleDataMgr::OnTryLoadRoleData});
}

void RoleDataMgr::ClearMsg() {
    // Must name the same object and method pairs that InitMsg registered.
    Send::UnregisterMsg(SendType::ClearDollData, {this, &RoleDataMgr::OnClearDollData});
    Send::UnregisterMsg(SendType::TryLoadRoleData, {this, &RoleDataMgr::OnTryLoadRoleData});
}

void RoleDataMgr::OnTryLoadRoleData(const MsgArgs& args) {
    LoadData(MsgArgOf<SendType::TryLoadRoleData, 0>(args));
}

const RoleDataTable& RoleDataMgr::RoleDataDic() const {
    // Gives callers a valid reference when no table is held. The reference itself keeps nothing
    // alive; a caller that needs the table beyond the next load or ClearDollData should hold
    // Table() instead.
    static const RoleDataTable empty{role_data_file::Contents{}};
    return table_ ? *table_ : empty;
}

void RoleDataMgr::LoadData(int roleID) {
    // Assumes failure: only the two success paths clear the flag, so each early return below
    // leaves it set while table_ still holds what it had.
    dataMissing_ = true;
    const std::string path = "Level/Doll" + std::to_string(roleID);
    // Must come before Resolve and Load, which need the loader for this type.
    RegisterCompactLoader();
    // The compact file when there is one (the loader has logged a bad one).
    if (engine::Resources::Resolve<RoleDataTable>(path)) {
        if (TablePtr table = engine::Resources::Load<RoleDataTable>(path)) {
            table_ = std::move(table);
            dataMissing_ = false;
        }
        // Returns even when decoding failed: a bad compact file does not fall back to the text
        // form.
        return;
    }
    // Passes false so that LoadFile stays silent and a miss is logged once, by the message below.
    std::shared_ptr<engine::TextAsset> text =
        LocalAssetMgr::Instance().LoadFile("Level", "Doll" + std::to_string(roleID), false);
    if (!text || text->text.empty()) {
        engine::Log::Error("doll data Level/Doll{} is missing; the doll's balls have no neighbours", roleID);
        return;
    }
    // A file that is not doll data must not take the game down: it counts as missing.
    std::vector<RoleDataInfo> records;
    try {
        records = GetData(text->text);
    } catch (const nlohmann::json::exception& e) {
        engine::Log::Error("doll data Level/Doll{} is not valid ({}); treated as missing", roleID, e.what());
        return;
    }
    dataMissing_ = false;
    table_ = std::make_shared<const RoleDataTable>(RoleDataTable::FromRecords(records));
    // The text is not kept: the cache lets it go at the next unload of unused assets.
}

// All or nothing: one record without a field, or with a field of the wrong type, throws and
// discards the whole list.
std::vector<RoleDataInfo> RoleDataMgr::GetData(const std::string& text) {
    const nlohmann::json root = nlohmann::json::parse(text);
    Serialization<RoleDataInfo> data;
    const nlohmann::json& list = root.at("target");
    data.target.reserve(list.size());
    for (const nlohmann::json& record : list) {
        RoleDataInfo info;
        info.ballKey = record.at("ballKey").get<std::string>();
        info.near1StrList = record.at("near1StrList").get<std::vector<std::string>>();
        info.near2StrList = record.at("near2StrList").get<std::vector<std::string>>();
        data.target.push_back(std::move(info));
    }
    // ToList returns a reference to the member, so the move hands over the vector's storage
    // instead of copying it.
    return std::move(data.ToList());
}
