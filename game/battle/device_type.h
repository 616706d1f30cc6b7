// The screen class the battle manager works out from the screen's portrait aspect; window
// layouts (AdaptUI) read it to fit notched phones and tablets.
#pragma once

#include "engine/base/enum_names.h"

/// The screen class by portrait aspect (width / height).
enum class DeviceType { Phone = 0, PhoneX = 1, Ipad = 2 };
ENGINE_ENUM_NAMES(DeviceType, {DeviceType::Phone, "Phone"}, {DeviceType::PhoneX, "PhoneX"}, {DeviceType::Ipad, "Ipad"});
