// Resource loaders and template readers of the render components.
#include "engine/render/render_registry.h"

#include <fstream>
#include <map>
#include <set>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/base/enum_names.h"
#include "engine/base/log.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/scene/layers.h"

ENGINE_ENUM_NAMES(engine::ShaderKind, {engine::ShaderKind::Lit, "Lit"}, {engine::ShaderKind::Unlit, "Unlit"},
                  {engine::ShaderKind::Particle, "Particle"});
ENGINE_ENUM_NAMES(engine::render::BlendMode, {engine::render::BlendMode::Opaque, "Opaque"},
                  {engine::render::BlendMode::Transparent, "Transparent"},
                  {engine::render::BlendMode::Additive, "Additive"});
ENGINE_ENUM_NAMES(engine::CameraClearFlags, {engine::CameraClearFlags::Skybox, "Skybox"},
                  {engine::CameraClearFlags::SolidColor, "SolidColor"}, {engine::CameraClearFlags::Depth, "Depth"},
                  {engine::CameraClearFlags::Nothing, "Nothing"});
ENGINE_ENUM_NAMES(engine::LightShadows, {engine::LightShadows::None, "None"}, {engine::LightShadows::Hard, "Hard"},
                  {engine::LightShadows::Soft, "Soft"});
ENGINE_ENUM_NAMES(engine::PrimitiveType, {engine::PrimitiveType::Sphere, "Sphere"},
                  {engine::PrimitiveType::Capsule, "Capsule"}, {engine::PrimitiveType::Cylinder, "Cylinder"},
                  {engine::PrimitiveType::Cube, "Cube"}, {engine::PrimitiveType::Plane, "Plane"},
                  {engine::PrimitiveType::Quad, "Quad"});
ENGINE_ENUM_NAMES(engine::ParticleSystemSimulationSpace, {engine::ParticleSystemSimulationSpace::Local, "Local"},
                  {engine::ParticleSystemSimulationSpace::World, "World"});
ENGINE_ENUM_NAMES(engine::ParticleShapeType, {engine::ParticleShapeType::Sphere, "Sphere"},
                  {engine::ParticleShapeType::Hemisphere, "Hemisphere"}, {engine::ParticleShapeType::Cone, "Cone"},
                  {engine::ParticleShapeType::Box, "Box"}, {engine::ParticleShapeType::Circle, "Circle"});

namespace engine {
namespace {

using nlohmann::json;

template <typename E>
E EnumSetting(const json& j, const char* key, E fallback, std::string_view where) {
    if (!j.contains(key)) return fallback;
    const json& v = j[key];
    std::optional<E> parsed;
    if (v.is_string()) parsed = Parse<E>(v.get<std::string>());
    if (v.is_number_integer()) parsed = static_cast<E>(v.get<int>());
    if (!parsed) {
        Log::Warning("{}: {} '{}' is not known; using {}", where, key, v.dump(), ToString(fallback));
        return fallback;
    }
    return *parsed;
}

/// True the first time a missing resource path is met: it is reported once, not per use.
bool FirstReport(const std::string& path) {
    static std::set<std::string> reported;
    return reported.insert(path).second;
}

std::shared_ptr<Texture> TextureAt(const std::string& path, std::string_view where) {
    if (auto texture = Resources::Load<Texture>(path)) return texture;
    if (FirstReport(path)) Log::Error("{}: texture {} not found; showing the magenta placeholder", where, path);
    return Texture::Missing();
}

/// A material named by path (a .mat file) or written inline. Inline descriptions that read the
/// same share one material, so their renderers still batch together.
std::shared_ptr<Material> MaterialSetting(const json& v, std::string_view where) {
    if (v.is_string()) {
        const std::string path = v.get<std::string>();
        if (auto material = Resources::Load<Material>(path)) return material;
        static std::map<std::string, std::shared_ptr<Material>> missing;
        auto& placeholder = missing[path];
        if (!placeholder) {
            Log::Error("{}: material {} not found; drawing it magenta", where, path);
            placeholder = Material::Create(path + " (missing)", ShaderKind::Unlit);
            placeholder->mainTexture = Texture::Missing();
        }
        return placeholder;
    }
    if (v.is_object()) {
        static std::map<std::string, std::shared_ptr<Material>> inlined;
        auto& material = inlined[v.dump()];
        if (!material) material = MaterialFromJson(v, where);
        return material;
    }
    Log::Warning("{}: a material must be a path or an object, got {}; using the default", where, v.dump());
    return nullptr;
}

void ReadMaterials(RendererComponent& r, const json& j, std::string_view where) {
    std::vector<std::shared_ptr<Material>> materials;
    if (j.contains("materials") && j["materials"].is_array())
        for (const json& m : j["materials"]) materials.push_back(MaterialSetting(m, where));
    else if (j.contains("material"))
        materials.push_back(MaterialSetting(j["material"], where));
    if (!materials.empty()) r.SetSharedMaterials(std::move(materials));
    if (j.contains("color")) r.SetPropertyColor("_Color", json_read::ColorValue(j, "color", Color::white()));
    r.sortingOrder = json_read::Int(j, "sortingOrder", r.sortingOrder);
    r.SetEnabled(json_read::Bool(j, "enabled", r.enabled()));
}

std::string Where(const TemplateContext& ctx, const Component& c, const char* type) {
    return ctx.templatePath() + " " + c.transform()->Path() + " " + type;
}

std::uint32_t MaskSetting(const json& j, const char* key, std::uint32_t fallback) {
    if (!j.contains(key)) return fallback;
    const json& v = j[key];
    if (v.is_number_integer()) return static_cast<std::uint32_t>(v.get<std::int64_t>());
    if (!v.is_array()) return fallback;
    std::uint32_t mask = 0;
    for (const json& name : v)
        if (name.is_string()) mask |= LayerMask::Bit(LayerMask::NameToLayer(name.get<std::string>()));
    return mask;
}

MinMax MinMaxSetting(const json& j, const char* key, MinMax fallback) {
    if (!j.contains(key)) return fallback;
    const json& v = j[key];
    if (v.is_number()) return MinMax(v.get<float>());
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number())
        return MinMax(v[0].get<float>(), v[1].get<float>());
    return fallback;
}

MinMaxColor ColorsSetting(const json& j, const char* key, MinMaxColor fallback) {
    if (!j.contains(key)) return fallback;
    const json& v = j[key];
    if (v.is_array() && v.size() == 2 && !v[0].is_number()) {
        json a = {{"c", v[0]}}, b = {{"c", v[1]}};
        return MinMaxColor(json_read::ColorValue(a, "c", fallback.min), json_read::ColorValue(b, "c", fallback.max));
    }
    return MinMaxColor(json_read::ColorValue(j, key, fallback.min));
}

void ReadCamera(Camera& c, const json& j, TemplateContext&) {
    c.fieldOfView = json_read::Float(j, "fieldOfView", c.fieldOfView);
    c.nearClipPlane = json_read::Float(j, "nearClipPlane", c.nearClipPlane);
    c.farClipPlane = json_read::Float(j, "farClipPlane", c.farClipPlane);
    c.orthographic = json_read::Bool(j, "orthographic", c.orthographic);
    c.orthographicSize = json_read::Float(j, "orthographicSize", c.orthographicSize);
    c.clearFlags = EnumSetting(j, "clearFlags", c.clearFlags, "Camera");
    c.backgroundColor = json_read::ColorValue(j, "backgroundColor", c.backgroundColor);
    c.cullingMask = MaskSetting(j, "cullingMask", c.cullingMask);
    c.depth = json_read::Float(j, "depth", c.depth);
    if (j.contains("rect") && j["rect"].is_array() && j["rect"].size() == 4)
        c.rect = {j["rect"][0].get<float>(), j["rect"][1].get<float>(), j["rect"][2].get<float>(), j["rect"][3].get<float>()};
    c.SetEnabled(json_read::Bool(j, "enabled", c.enabled()));
}

void ReadMeshRenderer(MeshRenderer& r, const json& j, TemplateContext& ctx) {
    const std::string where = Where(ctx, r, "MeshRenderer");
    const std::string mesh = json_read::String(j, "mesh", "");
    if (!mesh.empty()) {
        if (const auto primitive = Parse<PrimitiveType>(mesh)) {
            r.SetPrimitive(*primitive);
        } else if (auto loaded = Resources::Load<Mesh>(mesh)) {
            r.SetMesh(loaded);
        } else {
            if (FirstReport(mesh)) Log::Error("{}: mesh {} not found; showing a box in its place", where, mesh);
            r.SetMesh(Mesh::Placeholder());
        }
    }
    r.castShadows = json_read::Bool(j, "castShadows", r.castShadows);
    ReadMaterials(r, j, where);
}

void ReadLight(Light& l, const json& j, TemplateContext& ctx) {
    const std::string kind = json_read::String(j, "lightType", "Directional");
    if (kind != "Directional")
        Log::Warning("{}: only directional lights are drawn; this {} light lights like the sun", Where(ctx, l, "Light"), kind);
    l.color = json_read::ColorValue(j, "color", l.color);
    l.intensity = json_read::Float(j, "intensity", l.intensity);
    l.shadows = EnumSetting(j, "shadows", l.shadows, "Light");
    l.shadowStrength = json_read::Float(j, "shadowStrength", l.shadowStrength);
    l.SetEnabled(json_read::Bool(j, "enabled", l.enabled()));
}

void ReadLineRenderer(LineRenderer& line, const json& j, TemplateContext& ctx) {
    if (j.contains("positions") && j["positions"].is_array()) {
        std::vector<Vector3> points;
        for (const json& p : j["positions"]) {
            json wrapper = {{"p", p}};
            points.push_back(json_read::Vec3(wrapper, "p", Vector3(0)));
        }
        line.SetPositions(points);
    }
    line.startWidth = json_read::Float(j, "startWidth", line.startWidth);
    line.endWidth = json_read::Float(j, "endWidth", line.endWidth);
    line.widthMultiplier = json_read::Float(j, "widthMultiplier", line.widthMultiplier);
    line.startColor = json_read::ColorValue(j, "startColor", line.startColor);
    line.endColor = json_read::ColorValue(j, "endColor", line.endColor);
    line.useWorldSpace = json_read::Bool(j, "useWorldSpace", line.useWorldSpace);
    line.loop = json_read::Bool(j, "loop", line.loop);
    ReadMaterials(line, j, Where(ctx, line, "LineRenderer"));
}

void ReadParticleSystem(ParticleSystem& ps, const json& j, TemplateContext& ctx) {
    const std::string where = Where(ctx, ps, "ParticleSystem");
    const json none = json::object();
    const json& main = j.contains("main") ? j["main"] : none;
    ps.main.duration = json_read::Float(main, "duration", ps.main.duration);
    ps.main.loop = json_read::Bool(main, "loop", ps.main.loop);
    ps.main.startDelay = json_read::Float(main, "startDelay", ps.main.startDelay);
    ps.main.startLifetime = MinMaxSetting(main, "startLifetime", ps.main.startLifetime);
    ps.main.startSpeed = MinMaxSetting(main, "startSpeed", ps.main.startSpeed);
    ps.main.startSize = MinMaxSetting(main, "startSize", ps.main.startSize);
    ps.main.startRotation = MinMaxSetting(main, "startRotation", ps.main.startRotation);
    ps.main.startColor = ColorsSetting(main, "startColor", ps.main.startColor);
    ps.main.gravityModifier = json_read::Float(main, "gravityModifier", ps.main.gravityModifier);
    ps.main.simulationSpace = EnumSetting(main, "simulationSpace", ps.main.simulationSpace, where);
    ps.main.playOnAwake = json_read::Bool(main, "playOnAwake", ps.main.playOnAwake);
    ps.main.maxParticles = json_read::Int(main, "maxParticles", ps.main.maxParticles);

    const json& emission = j.contains("emission") ? j["emission"] : none;
    ps.emission.enabled = json_read::Bool(emission, "enabled", ps.emission.enabled);
    ps.emission.rateOverTime = json_read::Float(emission, "rateOverTime", ps.emission.rateOverTime);
    if (emission.contains("bursts") && emission["bursts"].is_array()) {
        ps.emission.bursts.clear();
        for (const json& b : emission["bursts"])
            ps.emission.bursts.push_back({json_read::Float(b, "time", 0), json_read::Int(b, "count", 10),
                                          json_read::Int(b, "cycles", 1), json_read::Float(b, "interval", 0.01f)});
    }

    const json& shape = j.contains("shape") ? j["shape"] : none;
    ps.shape.enabled = json_read::Bool(shape, "enabled", ps.shape.enabled);
    ps.shape.shapeType = EnumSetting(shape, "shapeType", ps.shape.shapeType, where);
    ps.shape.angle = json_read::Float(shape, "angle", ps.shape.angle);
    ps.shape.radius = json_read::Float(shape, "radius", ps.shape.radius);
    ps.shape.radiusThickness = json_read::Float(shape, "radiusThickness", ps.shape.radiusThickness);
    ps.shape.boxSize = json_read::Vec3(shape, "boxSize", ps.shape.boxSize);

    if (j.contains("colorOverLifetime")) {
        const json& col = j["colorOverLifetime"];
        ps.colorOverLifetime.enabled = json_read::Bool(col, "enabled", true);
        if (col.contains("keys") && col["keys"].is_array()) {
            ps.colorOverLifetime.color.keys.clear();
            for (const json& key : col["keys"])
                if (key.is_array() && key.size() == 2) {
                    json wrapper = {{"c", key[1]}};
                    ps.colorOverLifetime.color.keys.emplace_back(key[0].get<float>(),
                                                                 json_read::ColorValue(wrapper, "c", Color::white()));
                }
        }
    }
    if (j.contains("sizeOverLifetime")) {
        const json& size = j["sizeOverLifetime"];
        ps.sizeOverLifetime.enabled = json_read::Bool(size, "enabled", true);
        if (size.contains("keys") && size["keys"].is_array()) {
            ps.sizeOverLifetime.size.keys.clear();
            for (const json& key : size["keys"])
                if (key.is_array() && key.size() == 2)
                    ps.sizeOverLifetime.size.keys.emplace_back(key[0].get<float>(), key[1].get<float>());
        }
    }
    if (j.contains("material")) ps.material = MaterialSetting(j["material"], where);
}

}  // namespace

std::shared_ptr<Material> MaterialFromJson(const json& d, std::string_view where) {
    const ShaderKind shader = EnumSetting(d, "shader", ShaderKind::Lit, where);
    auto material = std::make_shared<Material>(std::string(where), shader);
    material->blend = EnumSetting(d, "blend", material->blend, where);
    material->color = json_read::ColorValue(d, "color", material->color);
    // "mainTexture" is accepted as another name for the texture.
    const std::string texture = json_read::String(d, "texture", json_read::String(d, "mainTexture", ""));
    if (!texture.empty()) {
        material->mainTexture = TextureAt(texture, where);
        // Sampling settings of the picture itself (shared by every material that uses it).
        if (material->mainTexture && !material->mainTexture->isPlaceholder()) {
            const std::string wrap = json_read::String(d, "textureWrap", "");
            if (wrap == "Repeat") material->mainTexture->wrapMode = TextureWrapMode::Repeat;
            if (wrap == "Clamp") material->mainTexture->wrapMode = TextureWrapMode::Clamp;
            material->mainTexture->mipmaps = json_read::Bool(d, "mipmaps", material->mainTexture->mipmaps);
        }
    }
    material->mainTextureScale =
        json_read::Vec2(d, "tiling", json_read::Vec2(d, "mainTextureScale", material->mainTextureScale));
    material->mainTextureOffset =
        json_read::Vec2(d, "offset", json_read::Vec2(d, "mainTextureOffset", material->mainTextureOffset));
    material->smoothness = json_read::Float(d, "smoothness", material->smoothness);
    material->castShadows = json_read::Bool(d, "castShadows", material->castShadows);
    material->cullBackFaces = json_read::Bool(d, "cullBackFaces", material->cullBackFaces);
    if (d.contains("renderQueue")) material->SetRenderQueue(json_read::Int(d, "renderQueue", material->renderQueue()));
    return material;
}

void RegisterRenderComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    Resources::RegisterLoader<Texture>({".png", ".jpg", ".jpeg"}, [](const std::filesystem::path& file, std::string_view) {
        auto texture = Texture::Load(file.string());
        return texture->isPlaceholder() ? nullptr : texture;
    });
    Resources::RegisterLoader<Mesh>({".obj"}, [](const std::filesystem::path& file, std::string_view) {
        auto mesh = Mesh::Load(file.string());
        return mesh->isPlaceholder() ? nullptr : mesh;
    });
    Resources::RegisterLoader<Material>({".mat", ".json"}, [](const std::filesystem::path& file,
                                                    std::string_view path) -> std::shared_ptr<Material> {
        const std::optional<std::string> text = ReadFileText(file);
        const json d = text ? json::parse(*text, nullptr, false) : json();
        if (!d.is_object()) {
            Log::Error("material {} ({}) is not a JSON object; drawing it magenta", path, file.string());
            return nullptr;
        }
        return MaterialFromJson(d, path);
    });
    ComponentRegistry::Register<Camera>("Camera", ReadCamera);
    ComponentRegistry::Register<MeshRenderer>("MeshRenderer", ReadMeshRenderer);
    ComponentRegistry::Register<Light>("Light", ReadLight);
    ComponentRegistry::Register<LineRenderer>("LineRenderer", ReadLineRenderer);
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem", ReadParticleSystem);
}

}  // namespace engine
