// The touch messages (CtrlDown, CtrlDrag, CtrlUp, PlayerCtrlUp) carry the UI toolkit's pointer
// event; their handlers use only its current screen position.
#pragma once

#include "engine/ui/event_system.h"
#include "game/core/send.h"

static_assert(SameKinds(SendType::CtrlDown, SendType::CtrlUp) && SameKinds(SendType::CtrlDown, SendType::CtrlDrag) &&
                  SameKinds(SendType::CtrlDown, SendType::PlayerCtrlUp),
              "the touch messages carry one pointer event alike");

/// The screen position (pixels, lower-left origin) of the pointer event a touch message carries.
inline engine::Vector2 PointerPosition(const MsgArgs& args) {
    return MsgArgOf<SendType::CtrlDown, 0>(args).position;
}
