// The doll-data reader on any text: records or the json error its loader reports, nothing else.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "game/battle/role_data_mgr.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        RoleDataMgr::GetData(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const nlohmann::json::exception&) {
        // LoadData reports these as a malformed file.
    }
    return 0;
}
