// One shop entry of the table refdata/shop: the weapon kind it sells, its price or level, and
// whether gold or an advertisement unlocks it. Loaded once at start-up into cacheMap by ShopId.
#pragma once

#include <string>

#include "game/refdata/ref_base.h"
#include "game/weapons/weapon_types.h"

class RefShop : public RefBase {
public:
    /// Every shop entry by ShopId, in table order.
    static inline RefCache<int, RefShop> cacheMap;

    int ShopId = 0;
    ::WeaponType WeaponType = ::WeaponType::Gun_AK47;  ///< sold weapon: the first weapon record of this kind
    int Cost = 0;                                      ///< price in gold for entries bought with gold
    int Stage = 0;           ///< level from which a level entry unlocks, and on which it is offered as new
    bool VIP = false;        ///< bought with gold (Cost) rather than unlocked by level (Stage)
    bool AD = false;         ///< unlocked by a rewarded advertisement instead
    std::string WeaponName;  ///< caption shown in the shop

    std::string GetFirstKeyName() const override { return "ShopId"; }
    void LoadByLine(const TableRow& row, int rowLine) override;

    /// The entry with that id, or null after the error "error RefShop key:<id>".
    static RefShop* GetRef(int id);
};
