// The state of a shop entry and the outcome of an attempt to unlock one. The state travels on the
// bus (UnLockItemSuccess), so it carries a name table like every enum the game names.
#pragma once

#include "engine/base/enum_names.h"

enum class ShopItemState {
    InUse = 0,   ///< the weapon currently chosen
    CanUse = 1,  ///< unlocked
    Lock = 2,
};

ENGINE_ENUM_NAMES(ShopItemState, {ShopItemState::InUse, "InUse"}, {ShopItemState::CanUse, "CanUse"},
                  {ShopItemState::Lock, "Lock"});

enum class UnLockItemResult {
    Unlocked = 0,  ///< it was usable already
    Fail = 1,
    Success = 2,
};

ENGINE_ENUM_NAMES(UnLockItemResult, {UnLockItemResult::Unlocked, "Unlocked"}, {UnLockItemResult::Fail, "Fail"},
                  {UnLockItemResult::Success, "Success"});
