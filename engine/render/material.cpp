// Material properties and copies.
#include "engine/render/material.h"

namespace engine {
namespace {
// Routes property names to a material's storage: two colour names share the single color field,
// one texture name maps to mainTexture, and other colours go into a list of name and value pairs
// searched linearly. Create adds a colour to the constructor's per-shader defaults.
bool IsMainColor(std::string_view property) {
    return property == "_Color" || property == "_TintColor";
}
bool IsMainTexture(std::string_view property) {
    return property == "_MainTex";
}
}  // namespace

Material::Material(std::string name_, ShaderKind shader_) : name(std::move(name_)), shader(shader_) {
    if (shader == ShaderKind::Particle) {
        blend = BlendMode::Transparent;
        castShadows = false;
        cullBackFaces = false;
    }
}

std::shared_ptr<Material> Material::Create(std::string name, ShaderKind shader, Color color) {
    auto material = std::make_shared<Material>(std::move(name), shader);
    material->color = color;
    return material;
}

std::shared_ptr<Material> Material::Clone() const {
    // The texture is held by shared pointer, so the copy refers to the same texture, while its
    // colours are its own.
    auto copy = std::make_shared<Material>(*this);
    // The suffix is 11 characters long. The size test comes first because size() - 11 would wrap
    // around for a shorter name. Cloning "Rock (Instance)" keeps that name.
    if (copy->name.size() < 11 || copy->name.compare(copy->name.size() - 11, 11, " (Instance)") != 0)
        copy->name += " (Instance)";
    return copy;
}

void Material::SetColor(std::string_view property, const Color& value) {
    if (IsMainColor(property)) {
        color = value;
        return;
    }
    for (auto& [key, c] : extraColors_)
        if (key == property) {
            c = value;
            return;
        }
    extraColors_.emplace_back(std::string(property), value);
}

Color Material::GetColor(std::string_view property) const {
    if (IsMainColor(property)) return color;
    for (const auto& [key, c] : extraColors_)
        if (key == property) return c;
    // A colour never set reads as black; HasProperty tells the two cases apart.
    return Color::black();
}

bool Material::HasProperty(std::string_view property) const {
    if (IsMainColor(property) || IsMainTexture(property)) return true;
    for (const auto& entry : extraColors_)
        if (entry.first == property) return true;
    return false;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    if (IsMainTexture(property)) mainTexture = std::move(texture);
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
    return IsMainTexture(property) ? mainTexture : nullptr;
}

}  // namespace engine
