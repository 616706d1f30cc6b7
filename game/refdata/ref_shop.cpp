// Reading a shop record's cells.
#include "game/refdata/ref_shop.h"

void RefShop::LoadByLine(const TableRow& row, int rowLine) {
    // Must come first: the readers below use the row it sets, and without one each column would be
    // reported missing.
    RefBase::LoadByLine(row, rowLine);
    ShopId = GetInt("ShopId");
    WeaponType = GetEnum<::WeaponType>("WeaponType");
    Cost = GetInt("Cost");
    Stage = GetInt("Stage");
    VIP = GetBool("VIP");
    AD = GetBool("AD");
    WeaponName = GetString("WeaponName");
}

RefShop* RefShop::GetRef(int id) {
    return FindRef(cacheMap, id);
}
