// Frame collection, instanced batching, the shadow map and the draw order of a frame.
#include "engine/render/renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/base/log.h"
#include "engine/render/device.h"
#include "engine/render/image_io.h"
#include "engine/render/screen.h"

namespace engine {
namespace {

/// Particles without a texture draw as soft round dots, not squares.
std::shared_ptr<Texture> SoftDot() {
    // Built on first use and shared from then on by particle draws whose material has no texture.
    static const std::shared_ptr<Texture> dot = [] {
        constexpr int kSize = 64;
        std::vector<std::uint8_t> rgba(kSize * kSize * 4);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // Samples at the pixel's centre and maps 0..64 to -1..1, so the dot is symmetric:
                // x = 31 gives -0.0156 and x = 32 gives +0.0156.
                const float dx = (x + 0.5f) / kSize * 2 - 1;
                const float dy = (y + 0.5f) / kSize * 2 - 1;
                const float r = std::sqrt(dx * dx + dy * dy);
                // Corners lie beyond radius 1, where 1 - r is negative. The clamp makes them clear
                // and keeps pow from returning NaN for a negative base.
                const float a = std::clamp(1.0f - r, 0.0f, 1.0f);
                std::uint8_t* p = &rgba[(y * kSize + x) * 4];
                // The colour is white throughout and only alpha fades, so a tint keeps its hue at
                // the rim. At r = 0.5 alpha is 0.5^1.5 * 255, stored as 90.
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<std::uint8_t>(std::pow(a, 1.5f) * 255);
            }
        return std::make_shared<Texture>("particle dot", kSize, kSize, std::move(rgba));
    }();
    return dot;
}

Vector3 Translation(const Matrix4x4& m) {
    // glm matrices are stored by column, so the fourth column holds the position.
    return Vector3(m[3]);
}

}  // namespace

Renderer& Renderer::Get() {
    static Renderer renderer;
    return renderer;
}

// The defaults exist before Init, so draws can be queued without a graphics context. sphereMesh_
// is a bare pointer that DrawsAsImpostors compares with a batch's mesh.
Renderer::Renderer()
    : defaultMaterial_(Material::Create("Default-Material", ShaderKind::Lit, Color(0.8f, 0.8f, 0.8f, 1))),
      defaultParticleMaterial_(Material::Create("Default-Particle", ShaderKind::Particle)),
      sphereMesh_(Mesh::Builtin(PrimitiveType::Sphere).get()) {}

// Returns false, with ready_ left false, if the device or a shader fails; Render then still counts
// the queued meshes but draws nothing.
bool Renderer::Init() {
    ready_ = false;
    if (!render::Device::Init()) return false;
    using namespace render::shaders;
    const std::string header = kFragmentHeader;
    bool ok = litProgram_.Build("Lit", kLitVertex, header + kShading + kLitFragment);
    // Build stands on the left of && so that it runs even after an earlier failure; one start then
    // reports every broken shader.
    ok = sphereProgram_.Build("Sphere", kSphereVertex, header + kShading + kSphereHit + kSphereFragment) && ok;
    ok = depthProgram_.Build("ShadowDepth", kDepthVertex, kDepthFragment) && ok;
    ok =
        sphereDepthProgram_.Build("SphereShadowDepth", kSphereVertex, header + kSphereHit + kSphereDepthFragment) && ok;
    ok = particleProgram_.Build("Particle", kParticleVertex, kColorFragment) && ok;
    ok = colorProgram_.Build("Color", kColorVertex, kColorFragment) && ok;
    if (!ok) {
        Log::Error("renderer: a built-in shader failed to compile on \"{}\"; the game cannot draw",
                   render::Device::rendererString());
        return false;
    }
    // Packs rows read back by ReadPixels without padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    ready_ = true;
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    Log::Info("renderer: {} on {}, {} samples per pixel", render::Device::versionString(),
              render::Device::rendererString(), std::max(samples, 1));
    // A framebuffer without multisampling reports 0 samples, which the log shows as 1.
    return true;
}

// The shadow objects are deleted only if the current device generation made them, since their ids
// mean nothing in a later context. The ids are then zeroed so that a new Init starts afresh, and
// the device goes last because the deletions need its context.
void Renderer::Shutdown() {
    if (ready_ && shadowGeneration_ == render::Device::generation()) {
        if (shadowFramebuffer_) glDeleteFramebuffers(1, &shadowFramebuffer_);
        if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
        if (dummyShadowTexture_) glDeleteTextures(1, &dummyShadowTexture_);
    }
    shadowFramebuffer_ = shadowTexture_ = dummyShadowTexture_ = 0;
    ready_ = false;
    render::Device::Shutdown();
}

// Starts a frame by emptying the queues that DrawMesh, DrawLine and DrawParticles fill and Render
// reads. Batches survive with their storage, so a steady scene does not rebuild them. Overlays are
// not touched; they stay until removed.
void Renderer::BeginFrame() {
    for (std::size_t i = 0; i < batches_.size();) {
        MeshBatch& batch = *batches_[i];
        // Looks at the instances of the frame just finished, so this must come before the clear.
        batch.idleFrames = batch.instances.empty() ? batch.idleFrames + 1 : 0;
        batch.instances.clear();
        // A batch nobody drew for a while goes, so the table follows what the scene holds.
        if (batch.idleFrames > 300) {
            batchIndex_.erase({batch.mesh, batch.material, batch.layers, batch.castShadows});
            // The last batch moves into the hole and i stays put, so the moved one is examined
            // next. The index entry had to go first, while the batch that supplies its key still
            // existed.
            batches_[i] = std::move(batches_.back());
            batches_.pop_back();
            continue;
        }
        ++i;
    }
    // The remembered batch may just have been erased, so the shortcut in DrawMesh must not outlive
    // the frame.
    lastKey_ = {nullptr, nullptr, 0, true};
    lastBatch_ = nullptr;
    linePoints_.clear();
    lines_.clear();
    particles_.clear();
    particleItems_.clear();
}

// Queues one instance in the batch for this mesh, material, layer mask and shadow flag. The mesh
// and material are held as plain pointers, so both must live until Render has drawn the frame.
void Renderer::DrawMesh(Mesh* mesh, Material* material, const Matrix4x4& model, std::uint32_t layerMask,
                        const Color* colorOverride, bool castShadows) {
    if (!mesh) return;
    if (!material) material = defaultMaterial_.get();
    const BatchKey key{mesh, material, layerMask, castShadows};
    MeshBatch* batch = lastBatch_;
    // Runs of draws with the same key skip the map lookup. The batch object is held by unique_ptr,
    // so its address stays good when batches_ grows.
    if (!batch || !(key == lastKey_)) {
        auto it = batchIndex_.find(key);
        if (it == batchIndex_.end()) {
            batches_.push_back(std::make_unique<MeshBatch>());
            batch = batches_.back().get();
            batch->mesh = mesh;
            batch->material = material;
            batch->layers = layerMask;
            batch->castShadows = castShadows;
            batchIndex_.emplace(key, batch);
        } else {
            batch = it->second;
        }
        lastKey_ = key;
        lastBatch_ = batch;
    }
    const Vector3 p = Translation(model);
    if (batch->instances.empty()) {
        // lo and hi bound the instance positions, not the meshes' surfaces; DrawShadowMap pads
        // them, and DrawCamera sorts blended batches by their middle. The first instance resets
        // the box, so no extent is left over from the last frame.
        batch->lo = batch->hi = p;
    } else {
        batch->lo = glm::min(batch->lo, p);
        batch->hi = glm::max(batch->hi, p);
    }
    // The instance colour multiplies the material's; an override is marked by a negative alpha
    // (−1 − alpha), which the lit program decodes into "use this colour instead".
    const Vector4 color = colorOverride
                              ? Vector4(colorOverride->r, colorOverride->g, colorOverride->b, -1.0f - colorOverride->a)
                              : Vector4(1);
    // For example, an override with alpha 0.5 is stored as -1.5 and one with alpha 0 as -1, so
    // even a fully clear override stays below zero and cannot be taken for a multiplier.
    batch->instances.push_back({model, color});
}

// Copies the points into one array shared by the frame's lines and records an index instead of a
// pointer, because the array may move as it grows. The caller's points may go after the call.
// Fewer than two points make no segment and are dropped.
void Renderer::DrawLine(const Vector3* points, std::size_t count, const LineStyle& style, Material* material,
                        std::uint32_t layerMask) {
    if (count < 2) return;
    Vector3 centre(0);
    for (std::size_t i = 0; i < count; ++i) centre += points[i];
    lines_.push_back({material, layerMask, linePoints_.size(), count, style, centre / static_cast<float>(count)});
    linePoints_.insert(linePoints_.end(), points, points + count);
}

void Renderer::DrawParticles(const ParticleInstance* particles, std::size_t count, Material* material,
                             std::uint32_t layerMask) {
    if (count == 0) return;
    Vector3 centre(0);
    for (std::size_t i = 0; i < count; ++i) centre += particles[i].position;
    // The default material is filled in here, so later code can use the item's material without a
    // null test. The average position serves as the sorting point for the whole system.
    particleItems_.push_back({material ? material : defaultParticleMaterial_.get(), layerMask, particles_.size(), count,
                              centre / static_cast<float>(count)});
    particles_.insert(particles_.end(), particles, particles + count);
}

int Renderer::AddOverlay(int order, std::function<void(Canvas2D&)> draw) {
    const int handle = nextOverlay_++;
    overlays_.push_back({handle, order, std::move(draw)});
    // A stable sort keeps overlays of equal order in the sequence they were added. Lower orders
    // draw first and so lie underneath.
    std::stable_sort(overlays_.begin(), overlays_.end(),
                     [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
    return handle;
}

// An unknown handle removes nothing. Handles count upwards, so an old one does not come to mean a
// newer overlay.
void Renderer::RemoveOverlay(int handle) {
    overlays_.erase(
        std::remove_if(overlays_.begin(), overlays_.end(), [&](const Overlay& o) { return o.handle == handle; }),
        overlays_.end());
}

// Draws what was queued since BeginFrame: instance data goes up once, each camera draws from it,
// then the overlays go on top. The queues are not emptied here.
void Renderer::Render(const std::vector<CameraView>& cameras, int width, int height) {
    render::Device::ResetCounters();
    stats_.meshBatches = 0;
    stats_.meshInstances = 0;
    // Counted before the ready_ test, so mesh figures are also available when there is no context
    // to draw with.
    for (const auto& batch : batches_)
        if (!batch->instances.empty()) {
            ++stats_.meshBatches;
            stats_.meshInstances += static_cast<std::int64_t>(batch->instances.size());
        }
    if (!ready_) return;
    // Code outside the renderer may have changed GL state since the last frame, so remembered
    // state cannot be relied on.
    render::Device::InvalidateState();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // All instances of the frame in one buffer, each batch at its own offset.
    std::size_t total = 0;
    // With batches of 3 and 2 instances of S bytes each, the offsets are 0 and 3S and the total is
    // 5S. The offsets must be set before any DrawBatch call, which reads them.
    for (const auto& batch : batches_) {
        batch->bufferOffset = total;
        total += batch->instances.size() * sizeof(InstanceData);
    }
    instanceBuffer_.Reserve(total);
    for (const auto& batch : batches_)
        instanceBuffer_.SubData(batch->bufferOffset, batch->instances.data(),
                                batch->instances.size() * sizeof(InstanceData));
    if (!particles_.empty()) particleBuffer_.Upload(particles_.data(), particles_.size() * sizeof(ParticleInstance));

    for (const CameraView& camera : cameras) DrawCamera(camera, width, height);

    // Without a camera nothing has painted the frame, so it is made black before the overlays
    // draw.
    if (cameras.empty()) {
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    canvas_.Begin(width, height);
    // Callbacks run while overlays_ is being walked, so they must not add or remove overlays.
    for (const Overlay& overlay : overlays_) overlay.draw(canvas_);
    canvas_.End();
    glBindVertexArray(0);

    const render::DrawCounters& counters = render::Device::counters();
    stats_.drawCalls = counters.drawCalls;
    stats_.triangles = counters.triangles;
    stats_.instances = counters.instances;
    ++stats_.framesRendered;
}

// Sends a material's values and fixed-function state to a program, which must already be in use.
// It does not check what was bound before; DrawCamera avoids the repeats.
void Renderer::BindMaterial(render::ShaderProgram& program, Material& material) {
    program.Set("uColor", material.color);
    program.Set("uTexST", Vector4(material.mainTextureScale, material.mainTextureOffset));
    program.Set("uSmoothness", material.smoothness);
    // Everything but Lit counts as unlit, particle materials on meshes included.
    program.Set("uUnlit", material.shader == ShaderKind::Lit ? 0.0f : 1.0f);
    (material.mainTexture ? material.mainTexture : Texture::White())->Bind(0);
    // A material can be transparent while its blend mode says Opaque; it is then drawn with
    // Transparent blending. Blended surfaces test depth but do not write it, so they do not hide
    // what is drawn behind them later.
    const bool blended = material.transparent() || material.blend != BlendMode::Opaque;
    render::Device::SetBlend(blended ? (material.blend == BlendMode::Opaque ? BlendMode::Transparent : material.blend)
                                     : BlendMode::Opaque);
    render::Device::SetDepth(true, !blended);
    render::Device::SetCullBack(material.cullBackFaces);
}

// Creates a quad on first use and returns its vertex array. The half size counts only at creation,
// so each vao must be passed with the same half every time: 1 for spheres, 0.5 for particles.
unsigned Renderer::QuadVao(unsigned& vao, unsigned& buffer, float half) {
    // vao and buffer refer to the very members zeroed here, so after a new device generation the
    // test below sees 0 and rebuilds. Both quads are reset together because they share one
    // generation number.
    if (quadGeneration_ != render::Device::generation()) {
        quadGeneration_ = render::Device::generation();
        particleVao_ = particleQuad_ = sphereVao_ = sphereQuad_ = 0;
    }
    if (vao) return vao;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &buffer);
    glBindVertexArray(vao);
    const float h = half;
    // Two triangles, each vertex being x, y, u, v; the six vertices match the count of 6 in the
    // draw calls.
    const float quad[] = {-h, -h, 0, 0, h, -h, 1, 0, h, h, 1, 1, -h, -h, 0, 0, h, h, 1, 1, -h, h, 0, 1};
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(render::kAttrPosition);
    glVertexAttribPointer(render::kAttrPosition, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(render::kAttrUv);
    glVertexAttribPointer(render::kAttrUv, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                          reinterpret_cast<void*>(2 * sizeof(float)));
    return vao;
}

// Tells whether a batch of spheres can be drawn as quads, two triangles each, with the sphere
// worked out in the fragment shader. The shadow pass, the opaque sort and the opaque draw all ask
// here, so they agree on the program used.
bool Renderer::DrawsAsImpostors(const MeshBatch& batch) const {
    const Material& m = *batch.material;
    return batch.mesh == sphereMesh_ && !m.mainTexture && !m.transparent() && m.shader != ShaderKind::Particle;
}

void Renderer::DrawBatch(MeshBatch& batch, bool impostors) {
    if (impostors)
        glBindVertexArray(QuadVao(sphereVao_, sphereQuad_, 1.0f));
    else
        batch.mesh->Bind();
    // glVertexAttribPointer records the buffer bound at that moment, so the instance buffer must
    // be bound before the pointers below are set.
    instanceBuffer_.Bind();
    const std::size_t base = batch.bufferOffset;
    // A matrix attribute takes four slots, one column each. The batch's place in the buffer goes
    // into the pointers, which are set again on each draw because offsets change from frame to
    // frame.
    for (unsigned column = 0; column < 4; ++column) {
        const unsigned slot = render::kAttrModel0 + column;
        glEnableVertexAttribArray(slot);
        glVertexAttribPointer(slot, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<void*>(base + column * sizeof(Vector4)));
        // A divisor of 1 advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(slot, 1);
    }
    glEnableVertexAttribArray(render::kAttrInstanceColor);
    glVertexAttribPointer(render::kAttrInstanceColor, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
    glVertexAttribDivisor(render::kAttrInstanceColor, 1);
    const auto count = static_cast<GLsizei>(batch.instances.size());
    if (impostors) {
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, count);
        render::Device::CountDraw(2, count);
    } else {
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(batch.mesh->indices().size()), GL_UNSIGNED_INT,
                                nullptr, count);
        render::Device::CountDraw(batch.mesh->triangleCount(), count);
    }
}

// Sets what stays constant for one camera, so it runs once per program and camera, after
// DrawShadowMap has settled shadowMatrix_ and shadowsThisCamera_.
void Renderer::SetViewUniforms(render::ShaderProgram& program, const CameraView& camera) {
    program.Use();
    program.Set("uViewProj", camera.projection * camera.view);
    program.Set("uCameraPos", camera.position);
    program.Set("uEye", camera.position);
    program.Set("uViewDir", camera.forward);
    program.Set("uOrtho", camera.orthographic ? 1.0f : 0.0f);
    // Negated to point from the surface towards the light. The direction must not be zero, as
    // normalising it would give NaN.
    program.Set("uLightDir", -glm::normalize(light_.direction));
    const Color lightColor = hasLight_ ? light_.color : Color::black();
    const float intensity = hasLight_ ? light_.intensity : 0.0f;
    program.Set("uLightColor", Vector3(lightColor.r, lightColor.g, lightColor.b) * intensity);
    program.Set("uAmbientSky", Vector3(ambient_.sky.r, ambient_.sky.g, ambient_.sky.b));
    program.Set("uAmbientGround", Vector3(ambient_.ground.r, ambient_.ground.g, ambient_.ground.b));
    program.Set("uShadowMatrix", shadowMatrix_);
    // Zero strength switches shadows off without another shader, so the matrix may be left over
    // from an earlier camera.
    program.Set("uShadowStrength", shadowsThisCamera_ ? light_.shadowStrength : 0.0f);
    program.Set("uMainTex", 0);
    program.Set("uShadowMap", 1);
}

// Creates the shadow map and a 1 x 1 substitute once per device generation. If the framebuffer is
// incomplete the textures remain and only shadowFramebuffer_ is 0, so the early return holds, the
// warning is not repeated and DrawShadowMap gives up.
void Renderer::EnsureShadowTarget() {
    if (shadowTexture_ && shadowGeneration_ == render::Device::generation()) return;
    shadowGeneration_ = render::Device::generation();
    auto makeDepth = [](unsigned& texture, int size) {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Makes sampling compare a reference depth with the stored one and return the result; with
        // linear filtering, neighbouring results are blended, which softens shadow edges.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    };
    makeDepth(shadowTexture_, shadowSize_);
    makeDepth(dummyShadowTexture_, 1);
    glGenFramebuffers(1, &shadowFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    const GLenum none = GL_NONE;
    // The target has no colour attachment, so colour drawing and reading are both turned off.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Warning("renderer: the shadow map target is incomplete on this device; drawing without shadows");
        glDeleteFramebuffers(1, &shadowFramebuffer_);
        shadowFramebuffer_ = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Fits a light-space box around the part of the view that holds shadow casters and renders their
// depth into it. The flag is cleared first and set only at the end, so each early return leaves
// this camera without shadows.
void Renderer::DrawShadowMap(const CameraView& camera) {
    shadowsThisCamera_ = false;
    // Casters: every opaque shadow-casting batch this camera sees.
    Vector3 lo(1e30f), hi(-1e30f);
    bool any = false;
    for (const auto& batch : batches_) {
        if (batch->instances.empty() || !(batch->layers & camera.cullingMask)) continue;
        if (!batch->castShadows || batch->material->transparent() || !batch->material->castShadows ||
            batch->material->shader != ShaderKind::Lit)
            continue;
        // Pad by the mesh's reach at the largest scale of its first instance.
        const Matrix4x4& m = batch->instances.front().model;
        // The lengths of the first three columns are the scales along the mesh's axes.
        const float scale =
            std::max({glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))});
        const Bounds& b = batch->mesh->bounds();
        // The box holds positions only, so it grows by how far a mesh can extend from its origin:
        // with half extents of 0.5 centred on the origin and a scale of 2, that is 0.866 * 2 =
        // 1.73.
        const float reach = (glm::length(b.extents) + glm::length(b.center)) * scale;
        lo = glm::min(lo, batch->lo - Vector3(reach));
        hi = glm::max(hi, batch->hi + Vector3(reach));
        any = true;
    }
    if (!any) return;
    // Receivers: what the camera sees up to the shadow distance.
    const Matrix4x4 inverse = glm::inverse(camera.projection * camera.view);
    const float farDistance = std::min(light_.shadowDistance, camera.farClip);
    Vector3 flo(1e30f), fhi(-1e30f);
    for (int i = 0; i < 8; ++i) {
        // Each bit of i picks one side of an axis, so 0..7 covers the eight corners of the view
        // volume: i = 5 gives x = 1, y = -1, z = 1.
        const Vector4 ndc((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f, 1.0f);
        Vector4 world = inverse * ndc;
        Vector3 p = Vector3(world) / world.w;
        // Far corners are pulled in towards the camera: a shadow distance of 50 with a far plane
        // of 1000 scales them by 0.05. The smaller box gives each shadow texel less ground to
        // cover.
        if (i & 4) p = camera.position + (p - camera.position) * (farDistance / camera.farClip);
        flo = glm::min(flo, p);
        fhi = glm::max(fhi, p);
    }
    // Keeps only the overlap of the casters' box and the view's box; if there is none, the test
    // below ends the pass.
    lo = glm::max(lo, flo);
    hi = glm::min(hi, fhi);
    if (lo.x >= hi.x || lo.y >= hi.y || lo.z >= hi.z) return;

    EnsureShadowTarget();
    if (!shadowFramebuffer_) return;
    const Vector3 dir = glm::normalize(light_.direction);
    const Vector3 centre = (lo + hi) * 0.5f;
    // lookAt needs an up vector that is not parallel to the view direction, so a nearly vertical
    // light uses the z axis.
    const Vector3 up = std::fabs(dir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    const Matrix4x4 lightView = glm::lookAt(centre - dir * 50.0f, centre, up);
    Vector3 llo(1e30f), lhi(-1e30f);
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        const Vector3 v = Vector3(lightView * Vector4(corner, 1));
        llo = glm::min(llo, v);
        lhi = glm::max(lhi, v);
    }
    // Casters between the light and the box still throw shadows into it: reach back 30 m.
    const Matrix4x4 lightProj = glm::ortho(llo.x, lhi.x, llo.y, lhi.y, std::max(0.01f, -lhi.z - 30.0f), -llo.z + 1.0f);
    const Matrix4x4 lightViewProj = lightProj * lightView;
    // Maps clip coordinates from -1..1 to the 0..1 of texture lookups. The scale applies first,
    // then the shift: -1 becomes -0.5, then 0.
    const Matrix4x4 bias = glm::translate(Matrix4x4(1), Vector3(0.5f)) * glm::scale(Matrix4x4(1), Vector3(0.5f));
    shadowMatrix_ = bias * lightViewProj;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    render::Device::SetScissor(false);
    // Depth writes must be on, and the scissor off, for the clear below to reach the whole map.
    render::Device::SetDepth(true, true);
    render::Device::SetBlend(BlendMode::Opaque);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths slightly away from the light, so that surfaces do not shadow themselves
    // through rounding.
    glPolygonOffset(1.5f, 3.0f);
    depthProgram_.Use();
    depthProgram_.Set("uViewProj", lightViewProj);
    sphereDepthProgram_.Use();
    sphereDepthProgram_.Set("uViewProj", lightViewProj);
    sphereDepthProgram_.Set("uViewDir", dir);
    // Sunlight is parallel, so spheres are seen along one direction, as in an orthographic view.
    sphereDepthProgram_.Set("uOrtho", 1.0f);
    for (const auto& batch : batches_) {
        if (batch->instances.empty() || !(batch->layers & camera.cullingMask)) continue;
        // Must match the caster test in the loop above; a batch let through only here would be
        // drawn without being counted in the box.
        if (!batch->castShadows || batch->material->transparent() || !batch->material->castShadows ||
            batch->material->shader != ShaderKind::Lit)
            continue;
        const bool impostors = DrawsAsImpostors(*batch);
        (impostors ? sphereDepthProgram_ : depthProgram_).Use();
        render::Device::SetCullBack(!impostors && batch->material->cullBackFaces);
        DrawBatch(*batch, impostors);
    }
    // Undone at once, since the offset would otherwise also shift the depths of the scene drawn
    // next.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    shadowsThisCamera_ = true;
}

// Draws one camera's view: shadow map, clear, opaque batches, then blended items from back to
// front. The shadow map goes first because it changes the framebuffer and the viewport.
void Renderer::DrawCamera(const CameraView& camera, int width, int height) {
    if (hasLight_ && light_.shadows && light_.shadowStrength > 0)
        DrawShadowMap(camera);
    else
        shadowsThisCamera_ = false;

    // The viewport is given in fractions of the window: x = 0.5 and width = 0.5 of 1280 pixels
    // give vx = 640 and vw = 640. An area that rounds to nothing is skipped.
    const int vx = static_cast<int>(std::lround(camera.viewport.x * width));
    const int vy = static_cast<int>(std::lround(camera.viewport.y * height));
    const int vw = static_cast<int>(std::lround(camera.viewport.width * width));
    const int vh = static_cast<int>(std::lround(camera.viewport.height * height));
    if (vw <= 0 || vh <= 0) return;
    glViewport(vx, vy, vw, vh);
    const bool partial = vx != 0 || vy != 0 || vw != width || vh != height;
    // glClear ignores the viewport, so a camera covering part of the window needs the scissor, or
    // it would wipe the other views.
    render::Device::SetScissor(partial, vx, vy, vw, vh);
    GLbitfield clear = 0;
    if (camera.clearColor) {
        glClearColor(camera.background.r, camera.background.g, camera.background.b, 1.0f);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    // Clearing colour also clears depth; otherwise old depths would hide new surfaces behind a
    // blank background.
    if (camera.clearDepth || camera.clearColor) clear |= GL_DEPTH_BUFFER_BIT;
    if (clear) {
        render::Device::SetDepth(true, true);  // depth writes must be on for the clear to reach it
        glClear(clear);
    }
    render::Device::SetScissor(false);

    SetViewUniforms(sphereProgram_, camera);
    SetViewUniforms(litProgram_, camera);
    // The shadow map lives on unit 1, since unit 0 is for the material's picture. Choosing the
    // unit first means that textures created by EnsureShadowTarget are bound there too.
    glActiveTexture(GL_TEXTURE1);
    EnsureShadowTarget();
    // The comparison sampler still needs a depth texture when there are no shadows, so the 1 x 1
    // one is bound; zero strength keeps it from showing.
    glBindTexture(GL_TEXTURE_2D, shadowsThisCamera_ ? shadowTexture_ : dummyShadowTexture_);

    // Opaque: grouped by queue and material so state changes stay few.
    std::vector<MeshBatch*> opaque;
    // One entry for three kinds of item, so that they can be sorted together. index points into
    // batches_, lines_ or particleItems_ according to kind.
    struct Blended {
        float distance;
        int kind;  // 0 mesh batch, 1 line, 2 particles
        std::size_t index;
        int queue;
    };
    std::vector<Blended> blended;
    for (std::size_t i = 0; i < batches_.size(); ++i) {
        MeshBatch* batch = batches_[i].get();
        if (batch->instances.empty() || !(batch->layers & camera.cullingMask)) continue;
        if (batch->material->transparent() || batch->material->shader == ShaderKind::Particle) {
            const Vector3 c = (batch->lo + batch->hi) * 0.5f;
            // Measures depth along the view direction rather than straight distance. A batch is
            // sorted as a whole, by the middle of its instance positions.
            blended.push_back({glm::dot(c - camera.position, camera.forward), 0, i, batch->material->renderQueue()});
        } else {
            opaque.push_back(batch);
        }
    }
    // Queue order comes first because it can affect the picture; impostors, material and mesh only
    // group equal state. Comparing pointers gives no meaningful order, but it puts equal ones side
    // by side.
    std::sort(opaque.begin(), opaque.end(), [this](const MeshBatch* a, const MeshBatch* b) {
        if (a->material->renderQueue() != b->material->renderQueue())
            return a->material->renderQueue() < b->material->renderQueue();
        const bool ia = DrawsAsImpostors(*a), ib = DrawsAsImpostors(*b);
        if (ia != ib) return ia;
        if (a->material != b->material) return a->material < b->material;
        return a->mesh < b->mesh;
    });
    const Material* bound = nullptr;
    render::ShaderProgram* program = nullptr;
    for (MeshBatch* batch : opaque) {
        const bool impostors = DrawsAsImpostors(*batch);
        render::ShaderProgram& wanted = impostors ? sphereProgram_ : litProgram_;
        if (&wanted != program) {
            program = &wanted;
            program->Use();
            // Uniforms belong to a program, so a switch means sending the material again even if
            // it is the same one. This also restores the culling that the impostor branch turns
            // off.
            bound = nullptr;
        }
        if (batch->material != bound) {
            BindMaterial(*program, *batch->material);
            bound = batch->material;
        }
        if (impostors) {
            // Must follow BindMaterial, which sets culling from the material.
            render::Device::SetCullBack(false);
            // Turns fragment alpha into multisample coverage, which can smooth a sphere's outline
            // without blending or sorting. It is switched off again right after the draw.
            glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        }
        DrawBatch(*batch, impostors);
        if (impostors) glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    }

    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].layers & camera.cullingMask) {
            // A queue below 2500 is raised to it, so a line whose material says 2000 sorts as
            // 2500. Particles get the same floor.
            const int queue = lines_[i].material ? lines_[i].material->renderQueue() : 3000;
            blended.push_back(
                {glm::dot(lines_[i].centre - camera.position, camera.forward), 1, i, std::max(queue, 2500)});
        }
    for (std::size_t i = 0; i < particleItems_.size(); ++i)
        if (particleItems_[i].layers & camera.cullingMask)
            blended.push_back({glm::dot(particleItems_[i].centre - camera.position, camera.forward), 2, i,
                               std::max(particleItems_[i].material->renderQueue(), 2500)});
    // A lower queue draws first whatever its distance: queue 2900 at 5 m comes before queue 3000
    // at 50 m. Within a queue the farthest goes first, and ties keep the order of meshes, lines,
    // particles.
    std::stable_sort(blended.begin(), blended.end(), [](const Blended& a, const Blended& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.distance > b.distance;
    });
    for (const Blended& item : blended) {
        switch (item.kind) {
            case 0: {
                MeshBatch& batch = *batches_[item.index];
                // Lines and particles use other programs, so the lit program is chosen and its
                // material sent again for each mesh item.
                litProgram_.Use();
                BindMaterial(litProgram_, *batch.material);
                DrawBatch(batch, false);
                break;
            }
            case 1:
                DrawLineItem(lines_[item.index], camera);
                break;
            default:
                DrawParticleItem(particleItems_[item.index], camera);
                break;
        }
    }
    glBindVertexArray(0);
}

void Renderer::DrawLineItem(const LineItem& line, const CameraView& camera) {
    // A strip that turns its face to the camera at every point.
    const Vector3* p = &linePoints_[line.firstPoint];
    const std::size_t n = line.pointCount;
    std::vector<float> along(n, 0);
    // Running length from the first point. It places colour, width and texture by distance, so
    // unevenly spaced points do not stretch them.
    for (std::size_t i = 1; i < n; ++i) along[i] = along[i - 1] + glm::length(p[i] - p[i - 1]);
    // The floor avoids a division by zero when all points coincide.
    const float length = std::max(along[n - 1], 1e-6f);
    lineVertices_.clear();
    Vector3 lastSide(0);
    std::vector<std::pair<Vector3, Vector3>> edges(n);
    std::vector<Vector4> colors(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The direction runs between both neighbours of a point, or along the only segment at an
        // end, so the strip bends evenly at joints. Coinciding neighbours have no direction and
        // fall back to the camera's right.
        Vector3 tangent = p[std::min(i + 1, n - 1)] - p[i > 0 ? i - 1 : 0];
        if (glm::length(tangent) < 1e-6f) tangent = camera.right;
        tangent = glm::normalize(tangent);
        Vector3 side = glm::cross(tangent, p[i] - camera.position);
        // The cross product vanishes where the line points straight at the camera; the previous
        // side is then reused so that the strip does not twist.
        if (glm::length(side) < 1e-6f) side = lastSide != Vector3(0) ? lastSide : camera.up;
        side = glm::normalize(side);
        lastSide = side;
        const float t = along[i] / length;
        // With widths 0.1 to 0.3, the point halfway along is 0.2 wide, so its edges lie 0.1 to
        // each side.
        const float width = line.style.startWidth + (line.style.endWidth - line.style.startWidth) * t;
        edges[i] = {p[i] - side * (width * 0.5f), p[i] + side * (width * 0.5f)};
        colors[i] = Color::Lerp(line.style.startColor, line.style.endColor, t).ToVec4();
    }
    // Four points make three segments, or four when looped; the modulo below joins the last point
    // to the first.
    const std::size_t segments = line.style.loop ? n : n - 1;
    for (std::size_t s = 0; s < segments; ++s) {
        const std::size_t a = s;
        const std::size_t b = (s + 1) % n;
        const float ua = along[a] / length;
        const float ub = b == 0 ? 1.0f : along[b] / length;
        const render::ColorVertex v[4] = {{edges[a].first, {ua, 0}, colors[a]},
                                          {edges[a].second, {ua, 1}, colors[a]},
                                          {edges[b].first, {ub, 0}, colors[b]},
                                          {edges[b].second, {ub, 1}, colors[b]}};
        // Two triangles per segment. Their winding depends on the view, which is why culling is
        // turned off below.
        lineVertices_.insert(lineVertices_.end(), {v[0], v[2], v[3], v[0], v[3], v[1]});
    }
    if (lineVertices_.empty()) return;
    Material* material = line.material;
    lineStream_.Upload(lineVertices_.data(), lineVertices_.size());
    colorProgram_.Use();
    colorProgram_.Set("uViewProj", camera.projection * camera.view);
    colorProgram_.Set("uColor", material ? material->color : Color::white());
    colorProgram_.Set("uMainTex", 0);
    (material && material->mainTexture ? material->mainTexture : Texture::White())->Bind(0);
    render::Device::SetBlend(material && material->blend == BlendMode::Additive ? BlendMode::Additive
                                                                                : BlendMode::Transparent);
    render::Device::SetDepth(true, false);
    render::Device::SetCullBack(false);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(lineVertices_.size()));
    render::Device::CountDraw(static_cast<std::int64_t>(lineVertices_.size() / 3), 1);
}

// Draws one system's range of the shared particle buffer. The quad's corners come from the vertex
// array and the particle values advance once per instance; the shader spreads the quad along the
// camera's right and up vectors.
void Renderer::DrawParticleItem(const ParticleItem& item, const CameraView& camera) {
    glBindVertexArray(QuadVao(particleVao_, particleQuad_, 0.5f));
    particleBuffer_.Bind();
    const std::size_t base = item.first * sizeof(ParticleInstance);
    const unsigned positionSize = render::kAttrModel0;
    const unsigned rotation = render::kAttrModel0 + 1;
    glEnableVertexAttribArray(positionSize);
    // Reads four floats starting at position, so the float stored right after it travels in the
    // fourth component; the layout of ParticleInstance must keep those four together.
    glVertexAttribPointer(positionSize, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                          reinterpret_cast<void*>(base + offsetof(ParticleInstance, position)));
    glVertexAttribDivisor(positionSize, 1);
    glEnableVertexAttribArray(rotation);
    glVertexAttribPointer(rotation, 1, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                          reinterpret_cast<void*>(base + offsetof(ParticleInstance, rotation)));
    glVertexAttribDivisor(rotation, 1);
    glEnableVertexAttribArray(render::kAttrInstanceColor);
    glVertexAttribPointer(render::kAttrInstanceColor, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                          reinterpret_cast<void*>(base + offsetof(ParticleInstance, color)));
    glVertexAttribDivisor(render::kAttrInstanceColor, 1);

    Material& material = *item.material;
    particleProgram_.Use();
    particleProgram_.Set("uViewProj", camera.projection * camera.view);
    particleProgram_.Set("uCameraRight", camera.right);
    particleProgram_.Set("uCameraUp", camera.up);
    particleProgram_.Set("uColor", material.color);
    particleProgram_.Set("uMainTex", 0);
    (material.mainTexture ? material.mainTexture : SoftDot())->Bind(0);
    // Additive stays additive and any other mode is drawn as Transparent, even one marked Opaque,
    // because the dots rely on their alpha.
    render::Device::SetBlend(material.blend == BlendMode::Additive ? BlendMode::Additive : BlendMode::Transparent);
    render::Device::SetDepth(true, false);
    render::Device::SetCullBack(false);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(item.count));
    render::Device::CountDraw(2, static_cast<std::int64_t>(item.count));
}

// Returns RGBA bytes of the window's framebuffer, bottom row first as GL delivers them, or an
// empty vector if nothing can be read. Call it before the buffers are swapped, since the back
// buffer's contents are undefined afterwards.
std::vector<std::uint8_t> Renderer::ReadPixels(int width, int height) const {
    if (!ready_ || width <= 0 || height <= 0) return {};
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Writes the frame just drawn to each requested path and returns how many failed. The pixels are
// read once for all paths, and not at all when none is waiting.
int Renderer::WriteCaptures(int width, int height) {
    const std::vector<std::string> paths = Screen::TakeCaptures();
    if (paths.empty()) return 0;
    render::Image image;
    image.width = width;
    image.height = height;
    image.rgba = ReadPixels(width, height);
    if (image.rgba.empty()) {
        for (const std::string& path : paths)
            Log::Error("screenshot {} not written: nothing was rendered (no GL context)", path);
        // Without pixels every request counts as failed.
        return static_cast<int>(paths.size());
    }
    // A screenshot is what the player sees: fully opaque.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    int failed = 0;
    for (const std::string& path : paths) {
        std::string error;
        if (render::WritePng(path, image, &error)) {
            Log::Info("screenshot {} written ({} x {})", path, width, height);
        } else {
            Log::Error("screenshot {} could not be written ({}); the run goes on", path, error);
            ++failed;
        }
    }
    return failed;
}

}  // namespace engine
