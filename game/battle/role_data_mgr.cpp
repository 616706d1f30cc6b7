#include "game/battle/role_data_mgr.h"

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "game/core/local_asset_mgr.h"

void RoleDataMgr::Init() {
    InitMsg();
}

void RoleDataMgr::InitMsg() {
    Send::RegisterMsg(SendType::ClearDollData, {this, &RoleDataMgr::OnClearDollData});
    Send::RegisterMsg(SendType::TryLoadRoleData, {this, &RoleDataMgr::OnTryLoadRoleData});
}

void RoleDataMgr::ClearMsg() {
    Send::UnregisterMsg(SendType::ClearDollData, {this, &RoleDataMgr::OnClearDollData});
    Send::UnregisterMsg(SendType::TryLoadRoleData, {this, &RoleDataMgr::OnTryLoadRoleData});
}

void RoleDataMgr::OnTryLoadRoleData(const MsgArgs& args) {
    LoadData(MsgArgOf<SendType::TryLoadRoleData, 0>(args));
}

void RoleDataMgr::LoadData(int roleID) {
    dataMissing_ = true;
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
    for (RoleDataInfo& info : records) {
        std::string key = info.ballKey;
        m_roleDataDic[std::move(key)] = std::make_shared<const RoleDataInfo>(std::move(info));
    }
    // The text is not kept: the cache lets it go at the next unload of unused assets.
}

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
    return std::move(data.ToList());
}
