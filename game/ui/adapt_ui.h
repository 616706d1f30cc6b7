// AdaptUI: fits one rectangle to the screen's shape. On a notched tall phone (PhoneX) a Move
// rectangle drops below the notch; on a tablet (Ipad) a Scale rectangle shrinks to 0.75, and a
// ScaleToAnchor rectangle shrinks to 0.75 together with its offset from its anchor, so that it
// keeps its place under a header that shrank (a tablet's screen is short for the canvas width).
#pragma once

#include "engine/base/enum_names.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"
#include "game/battle/device_type.h"

enum class AdaptType { Move = 0, Scale = 1, ScaleToAnchor = 2 };
ENGINE_ENUM_NAMES(AdaptType, {AdaptType::Move, "Move"}, {AdaptType::Scale, "Scale"},
                  {AdaptType::ScaleToAnchor, "ScaleToAnchor"});

class AdaptUI : public engine::Behaviour {
public:
    void Awake() override;
    bool wantsUpdate() const override { return false; }

    /// 0.75 when this rectangle is meant for tablets and the device is one, else 1.
    float GetScale() const;

    static constexpr float kIpadScale = 0.75f;  ///< the scale of Scale and ScaleToAnchor rectangles on a tablet

    float adaptiveValue = 88;  ///< canvas units a Move rectangle drops on a PhoneX
    DeviceType m_deviceType = DeviceType::PhoneX;
    AdaptType adaptType = AdaptType::Scale;
    engine::Ref<engine::RectTransform> rt;

private:
    /// The screen class the battle manager found.
    static DeviceType Device();
};
