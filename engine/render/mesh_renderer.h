// Draws a mesh with its materials at its object's transform. All mesh renderers that share a
// mesh and a material (a doll's balls) are drawn together in one instanced call.
#pragma once

#include <memory>

#include "engine/render/mesh.h"
#include "engine/render/registry.h"
#include "engine/render/renderer_component.h"

namespace engine {

class MeshRenderer : public RendererComponent, public render::Registered<MeshRenderer> {
public:
    MeshRenderer() = default;

    Mesh* mesh() const { return mesh_.get(); }
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }
    void SetPrimitive(PrimitiveType type) { mesh_ = Mesh::Builtin(type); }

    bool castShadows = true;

    /// all(): every enabled mesh renderer on an active object.
    void OnEnable() override { Join(); }
    void OnDisable() override { Leave(); }

private:
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
