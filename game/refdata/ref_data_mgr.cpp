// The tables the game ships, in the order they load.
#include "game/refdata/ref_data_mgr.h"

#include "game/refdata/ref_shop.h"
#include "game/refdata/ref_weapon.h"

void RefDataMgr::InitBasic() {
    LoadGeneric(RefShop::cacheMap);
    LoadGeneric(RefWeapon::cacheMap);
}
