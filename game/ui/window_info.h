// Per-window settings from the window's template: its layer, open and close animations, the
// close catcher and mask, and its exclusion group.
#pragma once

#include "engine/base/enum_names.h"
#include "engine/base/math.h"
#include "engine/scene/component.h"

/// The drawing layer a window lives in.
enum class WindowType : int { Normal = 0, Modal = 1, Tips = 2, System = 3 };
ENGINE_ENUM_NAMES(WindowType, {WindowType::Normal, "Normal"}, {WindowType::Modal, "Modal"}, {WindowType::Tips, "Tips"},
                  {WindowType::System, "System"});

/// Open and close animations.
enum class OpenAnimType : int { None = 0, Position = 1, Scale = 2, Alpha = 3, ScaleAndAlpha = 4, Custom = 5 };
ENGINE_ENUM_NAMES(OpenAnimType, {OpenAnimType::None, "None"}, {OpenAnimType::Position, "Position"},
                  {OpenAnimType::Scale, "Scale"}, {OpenAnimType::Alpha, "Alpha"},
                  {OpenAnimType::ScaleAndAlpha, "ScaleAndAlpha"}, {OpenAnimType::Custom, "Custom"});

class WindowInfo : public engine::Component {
public:
    WindowType windowType = WindowType::Normal;
    OpenAnimType OpenAnimType_ = OpenAnimType::None;  ///< the open animation ("OpenAnimType" in templates)
    OpenAnimType closeAnimType = OpenAnimType::None;
    float animTime = 0.3f;          ///< seconds, both animations
    bool closeOnEmpty = false;      ///< tapping outside the content closes the window
    bool mask = false;              ///< a dimming mask behind the window while open
    engine::Vector3 defaultPos{0};  ///< where the Position animation starts (open) and ends (close)
    engine::Vector3 openPos{0};     ///< local position while open
    int group = 0;                  ///< exclusion group; 0 is the default group
};
