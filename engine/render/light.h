// The directional light (sun) and the scene's ambient light. One directional light is used: the
// first enabled one; its direction is its transform's forward.
#pragma once

#include "engine/render/registry.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"

namespace engine {

enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

class Light : public Behaviour, public render::Registered<Light> {
public:
    Light() = default;
    bool wantsUpdate() const override { return false; }

    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::Soft;
    float shadowStrength = 0.75f;  ///< 0..1

    /// The light the frame uses, or null.
    static Light* active();
    DirectionalLightState State() const;

    void OnEnable() override { Join(); }
    void OnDisable() override { Leave(); }
};

/// Scene-wide lighting settings.
class RenderSettings {
public:
    static AmbientState& ambient();
    /// Metres from the camera that receive shadows.
    static float& shadowDistance();
};

}  // namespace engine
