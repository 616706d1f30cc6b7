// The touch messages (CtrlDown, CtrlDrag, CtrlUp, PlayerCtrlUp) carry the UI toolkit's pointer
// event; their handlers use only its current screen position.
#pragma once

#include <any>

#include "engine/ui/event_system.h"
#include "game/core/send.h"

/// The screen position (pixels, lower-left origin) of the pointer event at position i of a touch
/// message. The event may travel by value or by pointer; anything else throws std::bad_any_cast.
inline engine::Vector2 PointerPosition(const MsgArgs& args, std::size_t i) {
    const std::any& arg = args.at(i);
    if (const auto* event = std::any_cast<engine::PointerEventData>(&arg)) return event->position;
    if (const auto* event = std::any_cast<engine::PointerEventData*>(&arg)) return (*event)->position;
    return std::any_cast<const engine::PointerEventData*>(arg)->position;
}
