// Shared and own materials of a renderer.
#include "engine/render/renderer_component.h"

namespace engine {

// Keeps a renderer's material slots and, in step with them, a flag telling whether each slot holds
// this renderer's private clone. Setting shared materials clears the flags; asking for own
// materials clones a slot once, and later calls return that same clone. The two vectors must stay
// equal in length, because a slot's flag is found by the material's index.
void RendererComponent::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
        ownCopy_.push_back(false);
    } else {
        materials_.front() = std::move(material);
        ownCopy_.front() = false;
    }
}

void RendererComponent::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    ownCopy_.assign(materials_.size(), false);
}

Material* RendererComponent::material() {
    if (materials_.empty()) {
        materials_.push_back(Material::Create("Default-Material", ShaderKind::Lit, Color(0.8f, 0.8f, 0.8f, 1)));
        ownCopy_.push_back(true);
    }
    // Clone() is called through this pointer just below, so a null slot is filled first.
    if (!materials_.front()) materials_.front() = Material::Create("Default-Material");
    if (!ownCopy_.front()) {
        materials_.front() = materials_.front()->Clone();
        ownCopy_.front() = true;
    }
    return materials_.front().get();
}

const std::vector<std::shared_ptr<Material>>& RendererComponent::materials() {
    // Unlike material(), this leaves null slots null and adds no default to an empty list.
    for (std::size_t i = 0; i < materials_.size(); ++i)
        if (!ownCopy_[i] && materials_[i]) {
            materials_[i] = materials_[i]->Clone();
            ownCopy_[i] = true;
        }
    return materials_;
}

void RendererComponent::SetPropertyColor(std::string_view property, const Color& color) {
    if (property == "_Color" || property == "_TintColor") colorOverride_ = color;
}

}  // namespace engine
