// Materials: which built-in program draws a surface and with what colour, texture and blending.
// Renderers share a material by default (changing it changes them all); a renderer that wants
// its own look takes a copy (MeshRenderer::material()). The "_Color" property is the main colour.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/math.h"
#include "engine/render/device.h"
#include "engine/render/texture.h"

namespace engine {

using render::BlendMode;

enum class ShaderKind {
    Lit,       ///< directional light, ambient and shadows
    Unlit,     ///< colour × texture as it is (backdrops, lines, effects)
    Particle,  ///< camera-facing quads of a particle system
};

class Material {
public:
    explicit Material(std::string name = "Material", ShaderKind shader = ShaderKind::Lit);
    static std::shared_ptr<Material> Create(std::string name, ShaderKind shader = ShaderKind::Lit,
                                            Color color = Color::white());
    /// An independent copy named "NAME (Instance)".
    std::shared_ptr<Material> Clone() const;

    std::string name;
    ShaderKind shader = ShaderKind::Lit;
    BlendMode blend = BlendMode::Opaque;
    Color color = Color::white();          ///< "_Color" (also answers to "_TintColor")
    std::shared_ptr<Texture> mainTexture;  ///< "_MainTex"; null samples white
    Vector2 mainTextureScale{1, 1};
    Vector2 mainTextureOffset{0, 0};
    float smoothness = 0.3f;  ///< 0 matte .. 1 glossy highlight (lit only)
    bool cullBackFaces = true;
    bool castShadows = true;

    /// Colour properties by name. "_Color"/"_TintColor" are the main colour; other names are
    /// kept (templates may carry them) but do not change how the surface is drawn.
    void SetColor(std::string_view property, const Color& value);
    Color GetColor(std::string_view property) const;
    bool HasProperty(std::string_view property) const;
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;

    /// Opaque surfaces draw first (2000), then blended ones (3000) far to near.
    int renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : (blend == BlendMode::Opaque ? 2000 : 3000); }
    void SetRenderQueue(int queue) { renderQueue_ = queue; }
    bool transparent() const { return renderQueue() >= 2500; }

private:
    int renderQueue_ = -1;
    std::vector<std::pair<std::string, Color>> extraColors_;
};

}  // namespace engine
