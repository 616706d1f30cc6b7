/*
 * Adjusts a rectangle in Awake, from its configured type and the device type held by the battle
 * manager, which must be known by then because nothing here applies the change later.
 */
#include "game/ui/adapt_ui.h"

#include "engine/scene/game_object.h"
#include "game/battle/battle_mgr.h"

void AdaptUI::Awake() {
    rt = gameObject()->rectTransform();
    if (!rt) return;
    switch (adaptType) {
        case AdaptType::Move:
            if (m_deviceType == DeviceType::PhoneX && Device() == DeviceType::PhoneX) {
                engine::Vector2 p = rt->anchoredPosition;
                p.y -= adaptiveValue;
                rt->SetAnchoredPosition(p);
            }
            break;
        case AdaptType::Scale:
            if (Device() == DeviceType::Ipad) rt->SetLocalScale(engine::Vector3(kIpadScale));
            break;
        case AdaptType::ScaleToAnchor:
            if (Device() == DeviceType::Ipad) {
                rt->SetLocalScale(engine::Vector3(kIpadScale));
                // The offset shrinks with the size: (0, -200) becomes (0, -150).
                rt->SetAnchoredPosition(rt->anchoredPosition * kIpadScale);
            }
            break;
    }
}

// Depends on m_deviceType, which the two scaling cases in Awake do not consult.
float AdaptUI::GetScale() const {
    return m_deviceType == DeviceType::Ipad && Device() == DeviceType::Ipad ? kIpadScale : 1.0f;
}

DeviceType AdaptUI::Device() {
    return BattleMgr::Instance().GetDeviceType();
}
