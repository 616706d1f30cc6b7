// Lights join the frame's list while enabled.
#include "engine/render/light.h"

#include "engine/scene/transform.h"

namespace engine {
// Supplies the frame's lighting: the front of the enabled-light list, or null when that is empty,
// a by-value snapshot of one light, and scene-wide settings held in function-local statics.
Light* Light::active() {
    return all().empty() ? nullptr : all().front();
}

DirectionalLightState Light::State() const {
    DirectionalLightState state;
    state.direction = transform()->forward();
    state.color = color;
    state.intensity = intensity;
    state.shadows = shadows != LightShadows::None;
    state.shadowStrength = shadowStrength;
    state.shadowDistance = RenderSettings::shadowDistance();
    return state;
}

AmbientState& RenderSettings::ambient() {
    static AmbientState ambient;
    return ambient;
}

// Returned by reference, so assigning through it changes what later State() calls report.
float& RenderSettings::shadowDistance() {
    static float distance = 20.0f;
    return distance;
}

}  // namespace engine
