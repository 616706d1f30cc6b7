// The common part of everything that draws in the scene (mesh, line and particle renderers):
// materials shared with other renderers or copied for this one, and a per-renderer "_Color"
// override that tints this renderer without giving up instancing.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/render/material.h"
#include "engine/scene/component.h"

namespace engine {

class RendererComponent : public Behaviour {
public:
    bool wantsUpdate() const override { return false; }

    /// The first shared material (null when none).
    Material* sharedMaterial() const { return materials_.empty() ? nullptr : materials_.front().get(); }
    std::shared_ptr<Material> sharedMaterialPtr() const { return materials_.empty() ? nullptr : materials_.front(); }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);

    /// This renderer's own copy of its first material, made on first use (later changes to the
    /// shared one no longer reach it). Creates a default material when there is none.
    Material* material();
    /// Own copies of every material.
    const std::vector<std::shared_ptr<Material>>& materials();

    /// This renderer alone draws with this "_Color" (or "_TintColor") in place of its material's,
    /// without copying the material, so instancing is kept.
    void SetPropertyColor(std::string_view property, const Color& color);
    void ClearPropertyColors() { colorOverride_.reset(); }
    const std::optional<Color>& colorOverride() const { return colorOverride_; }

    /// Drawing order among blended renderers with the same material queue (higher on top).
    int sortingOrder = 0;

protected:
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> ownCopy_;
    std::optional<Color> colorOverride_;
};

}  // namespace engine
