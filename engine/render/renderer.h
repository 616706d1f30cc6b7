// The frame renderer. Each frame the scene's renderers submit what they show (meshes, line
// strips, particles); submissions of one mesh with one material become a single instanced draw,
// so a doll's thousands of balls cost one draw call per material whatever their number. Render()
// then draws every camera (shadow map, opaque front to back by material, blended far to near)
// and the 2D overlays on top (the UI), and counts the frame's draw calls.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/math.h"
#include "engine/render/canvas2d.h"
#include "engine/render/frame_stats.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/shader.h"
#include "engine/render/vertex_buffer.h"

namespace engine {

/// What one camera sees, as the renderer needs it.
struct CameraView {
    Matrix4x4 view{1};  ///< world to camera (camera looks along its −Z in GL terms)
    Matrix4x4 projection{1};
    Vector3 position{0};
    Vector3 forward{0, 0, 1};
    Vector3 right{1, 0, 0};
    Vector3 up{0, 1, 0};
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    bool orthographic = false;
    bool clearColor = true;
    bool clearDepth = true;
    Color background{0.19f, 0.3f, 0.47f, 1};
    std::uint32_t cullingMask = ~0u;  ///< layers drawn, one bit per layer
    Rect viewport{0, 0, 1, 1};        ///< fraction of the screen
};

struct DirectionalLightState {
    Vector3 direction = glm::normalize(Vector3(0.3f, -1.0f, 0.6f));  ///< the way the light travels
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1.0f;
    bool shadows = true;
    float shadowStrength = 0.75f;  ///< 0..1
    float shadowDistance = 20.0f;  ///< metres from the camera that receive shadows
};

struct AmbientState {
    Color sky{0.45f, 0.5f, 0.6f, 1};
    Color ground{0.25f, 0.22f, 0.2f, 1};
};

struct LineStyle {
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    bool loop = false;
};

/// One particle as drawn: a camera-facing square.
struct ParticleInstance {
    Vector3 position;
    float size;
    float rotation;  ///< radians about the view axis
    Color color;
};

struct RenderStats {
    int drawCalls = 0;  ///< last rendered frame, 3D and 2D together
    std::int64_t triangles = 0;
    std::int64_t instances = 0;
    int meshBatches = 0;  ///< instanced batches submitted
    std::int64_t meshInstances = 0;
    int framesRendered = 0;
    FrameTimes frameTimes;  ///< CPU milliseconds of whole frames, recorded by the frame loop
};

class Renderer {
public:
    static Renderer& Get();

    /// Compile the built-in programs in the current GL context. A program that fails is a
    /// start-up error: its driver message is logged and Init returns false.
    bool Init();
    void Shutdown();
    bool ready() const { return ready_; }

    // Collection: plain data, no GL; valid between BeginFrame and Render.
    void BeginFrame();
    /// One instance of mesh with material. With a colour override the instance draws in that
    /// colour instead of the material's.
    void DrawMesh(Mesh* mesh, Material* material, const Matrix4x4& model, std::uint32_t layerMask = 1,
                  const Color* colorOverride = nullptr, bool castShadows = true);
    void DrawLine(const Vector3* points, std::size_t count, const LineStyle& style, Material* material,
                  std::uint32_t layerMask = 1);
    void DrawParticles(const ParticleInstance* particles, std::size_t count, Material* material,
                       std::uint32_t layerMask = 1);
    void SetLight(const DirectionalLightState& light) {
        light_ = light;
        hasLight_ = true;
    }
    void ClearLight() { hasLight_ = false; }
    void SetAmbient(const AmbientState& ambient) { ambient_ = ambient; }

    /// 2D layers drawn over the cameras, lowest order first; returns a handle for RemoveOverlay.
    int AddOverlay(int order, std::function<void(Canvas2D&)> draw);
    void RemoveOverlay(int handle);

    /// Draw the collected frame for the cameras (in the order given) and the overlays onto a
    /// width × height target. Without a ready device only the collected data is dropped.
    void Render(const std::vector<CameraView>& cameras, int width, int height);
    /// Write the screen's pending captures from what was just rendered (before presenting).
    /// Returns how many captures could not be written (each is one error line).
    int WriteCaptures(int width, int height);
    /// Read the rendered frame back (RGBA rows bottom-up); empty without a device.
    std::vector<std::uint8_t> ReadPixels(int width, int height) const;

    RenderStats& Stats() { return stats_; }
    render::ShaderProgram* colorProgram() { return ready_ ? &colorProgram_ : nullptr; }
    /// Material used when a renderer has none.
    Material* defaultMaterial() { return defaultMaterial_.get(); }

private:
    Renderer();
    struct InstanceData {
        Matrix4x4 model;
        Vector4 color;
    };
    struct MeshBatch {
        Mesh* mesh = nullptr;
        Material* material = nullptr;
        std::uint32_t layers = 0;
        bool castShadows = true;
        std::vector<InstanceData> instances;
        std::size_t bufferOffset = 0;  ///< bytes into the instance buffer this frame
        Vector3 lo{0}, hi{0};          ///< bounds of the instances' positions
        int idleFrames = 0;
    };
    struct LineItem {
        Material* material;
        std::uint32_t layers;
        std::size_t firstPoint, pointCount;
        LineStyle style;
        Vector3 centre;
    };
    struct ParticleItem {
        Material* material;
        std::uint32_t layers;
        std::size_t first, count;
        Vector3 centre;
    };
    struct Overlay {
        int handle, order;
        std::function<void(Canvas2D&)> draw;
    };
    struct BatchKey {
        Mesh* mesh;
        Material* material;
        std::uint32_t layers;
        bool castShadows;
        bool operator==(const BatchKey& o) const {
            return mesh == o.mesh && material == o.material && layers == o.layers && castShadows == o.castShadows;
        }
    };
    struct BatchKeyHash {
        std::size_t operator()(const BatchKey& k) const {
            return std::hash<const void*>()(k.mesh) ^ (std::hash<const void*>()(k.material) * 31) ^ k.layers ^
                   (static_cast<std::size_t>(k.castShadows) << 31);
        }
    };

    void DrawCamera(const CameraView& camera, int width, int height);
    void DrawShadowMap(const CameraView& camera);
    /// Balls: untextured opaque batches of the built-in sphere draw as ray-traced quads.
    bool DrawsAsImpostors(const MeshBatch& batch) const;
    void DrawBatch(MeshBatch& batch, bool impostors);
    void SetViewUniforms(render::ShaderProgram& program, const CameraView& camera);
    unsigned QuadVao(unsigned& vao, unsigned& buffer, float half);
    void DrawLineItem(const LineItem& line, const CameraView& camera);
    void DrawParticleItem(const ParticleItem& item, const CameraView& camera);
    void BindMaterial(render::ShaderProgram& program, Material& material);
    void EnsureShadowTarget();

    bool ready_ = false;
    render::ShaderProgram litProgram_;
    render::ShaderProgram sphereProgram_;
    render::ShaderProgram depthProgram_;
    render::ShaderProgram sphereDepthProgram_;
    render::ShaderProgram particleProgram_;
    render::ShaderProgram colorProgram_;
    std::shared_ptr<Material> defaultMaterial_;
    std::shared_ptr<Material> defaultParticleMaterial_;
    const Mesh* sphereMesh_;

    std::vector<std::unique_ptr<MeshBatch>> batches_;
    std::unordered_map<BatchKey, MeshBatch*, BatchKeyHash> batchIndex_;
    BatchKey lastKey_{nullptr, nullptr, 0, true};
    MeshBatch* lastBatch_ = nullptr;
    std::vector<Vector3> linePoints_;
    std::vector<LineItem> lines_;
    std::vector<ParticleInstance> particles_;
    std::vector<ParticleItem> particleItems_;
    std::vector<render::ColorVertex> lineVertices_;

    DirectionalLightState light_;
    bool hasLight_ = false;
    AmbientState ambient_;
    Matrix4x4 shadowMatrix_{1};
    bool shadowsThisCamera_ = false;

    render::StreamBuffer instanceBuffer_;
    render::StreamBuffer particleBuffer_;
    render::ColorVertexStream lineStream_;
    unsigned particleVao_ = 0;
    unsigned particleQuad_ = 0;
    unsigned sphereVao_ = 0;
    unsigned sphereQuad_ = 0;
    std::uint32_t quadGeneration_ = 0;
    unsigned shadowTexture_ = 0;
    unsigned shadowFramebuffer_ = 0;
    unsigned dummyShadowTexture_ = 0;
    std::uint32_t shadowGeneration_ = 0;
    int shadowSize_ = 1024;

    std::vector<Overlay> overlays_;
    int nextOverlay_ = 1;
    Canvas2D canvas_;
    RenderStats stats_;
};

}  // namespace engine
