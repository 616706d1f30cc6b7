/*
 * Keeps a single UI root for the run: the first to wake registers itself in instance_ and fills
 * its empty layer slots by child name, a later one destroys its own object before touching them,
 * and SortWindow hangs windows under the layers.
 */
#include "game/ui/ui_root_two_d.h"

#include "engine/base/log.h"
#include "engine/scene/game_object.h"

void UIRootTwoD::Awake() {
    if (UIRootTwoD* existing = instance_.Get(); existing && existing != this) {
        engine::Object::Destroy(gameObject());
        engine::Log::Info(" UIRoot2D Already Awaked !!! ");
        return;
    }
    instance_ = this;
    gameObject()->SetDontDestroyOnLoad();
    // Layer roots not named by the template are the children of the same names.
    auto child = [this](engine::Ref<engine::Transform>& slot, const char* name) {
        if (!slot) slot = transform()->Find(name);
    };
    child(normalCanvas, "Normal");
    child(modalCanvas, "Modal");
    child(tipCanvas, "Tips");
    child(systemCanvas, "System");
}

engine::Transform* UIRootTwoD::LayerRoot(WindowType type) const {
    switch (type) {
        case WindowType::Normal:
            return normalCanvas.Get();
        case WindowType::Modal:
            return modalCanvas.Get();
        case WindowType::Tips:
            return tipCanvas.Get();
        case WindowType::System:
            return systemCanvas.Get();
    }
    return nullptr;
}

// When LayerRoot gives null, for an unknown type or a layer Awake didn't find, the window keeps
// its present parent.
void UIRootTwoD::SortWindow(engine::Transform* window, WindowType type) {
    if (engine::Transform* root = LayerRoot(type)) window->SetParent(root, false);
}
