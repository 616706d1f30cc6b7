// Walking the scene's renderers into the frame renderer.
#include "engine/render/scene_renderer.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"

namespace engine {

// Turns the live components into calls on the frame renderer, in two steps that the caller may run
// apart: simulation moves particles on by dt, while collecting passes no time step. CollectScene
// opens the frame with BeginFrame, queues meshes, lines and particles, sets light and ambient, and
// returns the sorted camera views. RenderScene then passes those views to Render, so collection
// has to come first.
void SimulateParticles(float dt) {
    ParticleSystem::SimulateAll(dt);
}

std::vector<CameraView> CollectScene() {
    Renderer& renderer = Renderer::Get();
    renderer.BeginFrame();

    for (MeshRenderer* r : MeshRenderer::all()) {
        Mesh* mesh = r->mesh();
        if (!mesh) continue;
        const Matrix4x4& model = r->transform()->localToWorldMatrix();
        const std::uint32_t layer = LayerMask::Bit(r->gameObject()->layer());
        // Points into the component's own optional, so it is valid only while that override stays
        // set.
        const Color* colorOverride = r->colorOverride() ? &*r->colorOverride() : nullptr;
        const auto& materials = r->sharedMaterials();
        // A mesh without materials is still submitted once, with a null material.
        if (materials.empty()) {
            renderer.DrawMesh(mesh, nullptr, model, layer, colorOverride, r->castShadows);
            continue;
        }
        // The whole mesh is submitted once per slot: three materials make three DrawMesh calls
        // with the same matrix and layer.
        for (const auto& material : materials)
            renderer.DrawMesh(mesh, material.get(), model, layer, colorOverride, r->castShadows);
    }

    // Static, so the allocation is reused from frame to frame; calls to this function must
    // therefore not overlap.
    static std::vector<Vector3> points;
    for (LineRenderer* line : LineRenderer::all()) {
        // A single point has no segment to draw.
        if (line->positionCount() < 2) continue;
        line->WorldPoints(points);
        LineStyle style;
        style.startWidth = line->startWidth * line->widthMultiplier;
        style.endWidth = line->endWidth * line->widthMultiplier;
        style.startColor = line->startColor;
        style.endColor = line->endColor;
        style.loop = line->loop;
        Material* material = line->sharedMaterial();
        if (line->colorOverride()) {
            // The override stands in for the material's colour.
            style.startColor = style.startColor * *line->colorOverride();
            style.endColor = style.endColor * *line->colorOverride();
            material = nullptr;
        }
        renderer.DrawLine(points.data(), points.size(), style, material, LayerMask::Bit(line->gameObject()->layer()));
    }

    static std::vector<ParticleInstance> particles;
    for (ParticleSystem* system : ParticleSystem::all()) {
        if (system->particleCount() == 0) continue;
        // The buffer still holds the previous system's instances, which would otherwise mix with
        // this system's material and layer.
        particles.clear();
        system->CollectInstances(particles);
        renderer.DrawParticles(particles.data(), particles.size(), system->material.get(),
                               LayerMask::Bit(system->gameObject()->layer()));
    }

    // One of the two branches runs in each frame, so a light switched off since the last frame is
    // not carried over.
    if (Light* light = Light::active()) {
        renderer.SetLight(light->State());
    } else {
        renderer.ClearLight();
    }
    renderer.SetAmbient(RenderSettings::ambient());

    std::vector<Camera*> cameras = Camera::allCameras();
    // Stable, so cameras of equal depth keep their order from allCameras(): depths 1, 0, 1 give
    // the second, first, then third camera.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    std::vector<CameraView> views;
    views.reserve(cameras.size());
    for (const Camera* camera : cameras) views.push_back(camera->View());
    return views;
}

// With no cameras, Render still runs with an empty list and the result is 0.
int RenderScene(int width, int height) {
    const std::vector<CameraView> views = CollectScene();
    Renderer::Get().Render(views, width, height);
    return static_cast<int>(views.size());
}

}  // namespace engine
