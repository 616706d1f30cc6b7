// The reference-table parser and the record readers of both shipped tables, on any text.
#include <cstdint>
#include <string>

#include "game/refdata/d2_table_mgr.h"
#include "game/refdata/ref_shop.h"
#include "game/refdata/ref_weapon.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ParsedTable parsed = D2TableMgr::LoadTableByText("fuzz", text, 2, 3);
    RefCache<int, RefShop> shops;
    D2TableMgr::LoadByTable(shops, parsed);
    RefCache<int, RefWeapon> weapons;
    D2TableMgr::LoadByTable(weapons, parsed);
    return 0;
}
