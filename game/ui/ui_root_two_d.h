// The user-interface root: a canvas with the four layer roots windows live under, Normal
// lowest, then Modal, Tips and System. It survives scene loads; a second root destroys itself.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/transform.h"
#include "game/ui/window_info.h"

class UIRootTwoD : public engine::Behaviour {
public:
    static UIRootTwoD* Instance() { return instance_.Get(); }

    void Awake() override;
    bool wantsUpdate() const override { return false; }

    /// The layer root of a window type; null for a type outside the four.
    engine::Transform* LayerRoot(WindowType type) const;
    /// Re-parent a window under the layer root of its type, not keeping its world placement.
    void SortWindow(engine::Transform* window, WindowType type);

    engine::Ref<engine::Transform> normalCanvas;
    engine::Ref<engine::Transform> modalCanvas;
    engine::Ref<engine::Transform> tipCanvas;
    engine::Ref<engine::Transform> systemCanvas;

private:
    static inline engine::Ref<UIRootTwoD> instance_;
};
