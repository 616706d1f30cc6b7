// Registration of engine/render with resources and templates. Resource types: Texture (.png,
// .jpg), Mesh (.obj), Material (.mat or .json, JSON). Component types Camera, MeshRenderer, Light,
// LineRenderer and ParticleSystem with their JSON settings. A material, texture or mesh that a
// template names but no file holds is the visible placeholder, after one error line naming it.
// Call once at start-up, before templates are instantiated.
//
// A material file (Materials/bg3.mat), or the same object written inline in a template:
//   { "shader": "Lit" | "Unlit" | "Particle", "blend": "Opaque" | "Transparent" | "Additive",
//     "color": "#RRGGBBAA" (or [r, g, b, a]), "texture": "Textures/bg3" (or "mainTexture"),
//     "textureWrap": "Repeat" | "Clamp", "mipmaps": true, "tiling": [1, 1] (or "mainTextureScale"),
//     "offset": [0, 0], "smoothness": 0.3, "castShadows": true, "cullBackFaces": true,
//     "renderQueue": 3000 (optional) }
// Components:
//   { "type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 1000,
//     "orthographic": false, "orthographicSize": 5, "clearFlags": "SolidColor",
//     "backgroundColor": "#313A5AFF", "cullingMask": ["Default", "Skin"] (or a number), "depth": 0,
//     "rect": [0, 0, 1, 1] }
//   { "type": "MeshRenderer", "mesh": "Sphere" | "Cube" | "Capsule" | "Cylinder" | "Plane" | "Quad"
//     | "Models/axe", "materials": ["Materials/skin", {inline material}], "castShadows": true,
//     "color": "#FFFFFFFF" (optional per-renderer colour), "enabled": true }
//   { "type": "Light", "color": "#FFF5E6FF", "intensity": 1, "shadows": "Soft", "shadowStrength": 0.75 }
//   { "type": "LineRenderer", "positions": [[0,0,0], [0,0,1]], "startWidth": 0.1, "endWidth": 0.1,
//     "widthMultiplier": 1, "startColor": "#FFFFFFFF", "endColor": "#FFFFFFFF", "useWorldSpace": true,
//     "loop": false, "materials": [...] }
//   { "type": "ParticleSystem",
//     "main": { "duration": 5, "loop": true, "startDelay": 0, "startLifetime": 5 (or [min, max]),
//               "startSpeed": 5, "startSize": 1, "startRotation": 0, "startColor": "#FFFFFFFF"
//               (or [colour, colour]), "gravityModifier": 0, "simulationSpace": "Local" | "World",
//               "playOnAwake": true, "maxParticles": 1000 },
//     "emission": { "enabled": true, "rateOverTime": 10,
//                   "bursts": [{ "time": 0, "count": 30, "cycles": 1, "interval": 0.01 }] },
//     "shape": { "enabled": true, "shapeType": "Cone" | "Sphere" | "Hemisphere" | "Circle" | "Box",
//                "angle": 25, "radius": 1, "radiusThickness": 1, "boxSize": [1, 1, 1] },
//     "colorOverLifetime": { "enabled": true, "keys": [[0, "#FFFFFFFF"], [1, "#FFFFFF00"]] },
//     "sizeOverLifetime": { "enabled": true, "keys": [[0, 1], [1, 0]] },
//     "material": "Materials/spark" (or inline) }
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

namespace engine {

class Material;

/// Register the render resource and component types; safe to call repeatedly.
void RegisterRenderComponents();

/// A material from its JSON description (textures by resource path). `where` names it in logs.
std::shared_ptr<Material> MaterialFromJson(const nlohmann::json& description, std::string_view where);

}  // namespace engine
