// Resource loaders and template readers of the render components.
#include "engine/render/render_registry.h"

#include <fmt/format.h>

#include <fstream>
#include <map>
#include <set>

#include "engine/assets/field_table.h"
#include "engine/assets/resources.h"
#include "engine/base/enum_names.h"
#include "engine/base/log.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/scene/layers.h"

// Turns JSON from templates and material files into configured render components and materials.
// RegisterRenderComponents hands the loaders and one reader per component type to the registries;
// a reader then runs with the component, its JSON object and the template context. Plain fields go
// through the FieldTable constants, while values with several spellings or side effects are read
// by hand. Material paths and inline descriptions meet in MaterialSetting, and MaterialFrom builds
// from JSON for inline settings, material files and MaterialFromJson alike. Function-local statics
// remember placeholders, inline materials and reported paths across calls without a lock, so
// reading belongs on one thread.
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
// ReadMeshRenderer tries these names before it treats "mesh" as a resource path, so a name listed
// here hides a mesh resource of the same name.
ENGINE_ENUM_NAMES(engine::PrimitiveType, {engine::PrimitiveType::Sphere, "Sphere"},
                  {engine::PrimitiveType::Capsule, "Capsule"}, {engine::PrimitiveType::Cylinder, "Cylinder"},
                  {engine::PrimitiveType::Cube, "Cube"}, {engine::PrimitiveType::Plane, "Plane"},
                  {engine::PrimitiveType::Quad, "Quad"});
ENGINE_ENUM_NAMES(engine::ParticleSystemSimulationSpace, {engine::ParticleSystemSimulationSpace::Local, "Local"},
                  {engine::ParticleSystemSimulationSpace::World, "World"});
// Names and values are tied pair by pair, so neither the order here nor the gaps in the enum's
// numbers (0, 1, 4, 5, 10) matter.
ENGINE_ENUM_NAMES(engine::ParticleShapeType, {engine::ParticleShapeType::Sphere, "Sphere"},
                  {engine::ParticleShapeType::Hemisphere, "Hemisphere"}, {engine::ParticleShapeType::Cone, "Cone"},
                  {engine::ParticleShapeType::Box, "Box"}, {engine::ParticleShapeType::Circle, "Circle"});

namespace engine {

// A start value of a particle: one number, or [min, max] for a random pick between them.
template <>
struct ValueKind<MinMax> {
    // A number n becomes the constant (n, n), so 5 gives min = max = 5; [3, 5] gives a range. An
    // array of another length, or one holding a non-number, yields nullopt, which tells the caller
    // to refuse the value.
    static std::optional<MinMax> Decode(const nlohmann::json& v) {
        if (v.is_number()) return MinMax(v.get<float>());
        if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number())
            return MinMax(v[0].get<float>(), v[1].get<float>());
        return std::nullopt;
    }
    static std::string Expected() { return "a number or [min, max]"; }
    // Uses the pair form for constants too, which then show two equal numbers.
    static std::string Show(const MinMax& value) { return fmt::format("[{}, {}]", value.min, value.max); }
};

// A start colour of a particle: one colour, or [colour, colour] for a random blend between them.
template <>
struct ValueKind<MinMaxColor> {
    static std::optional<MinMaxColor> Decode(const nlohmann::json& v) {
        // A colour may itself be an array of numbers, so the first element decides: [1, 0] goes on
        // to the plain colour decoder, while ["#FF0000FF", "#0000FFFF"] is a pair.
        if (v.is_array() && v.size() == 2 && !v[0].is_number()) {
            const auto a = ValueKind<Color>::Decode(v[0]), b = ValueKind<Color>::Decode(v[1]);
            // One bad half refuses the whole pair, rather than blending towards a made-up colour.
            if (a && b) return MinMaxColor(*a, *b);
            return std::nullopt;
        }
        if (const auto c = ValueKind<Color>::Decode(v)) return MinMaxColor(*c);
        return std::nullopt;
    }
    static std::string Expected() { return ValueKind<Color>::Expected() + ", or [colour, colour]"; }
    static std::string Show(const MinMaxColor& value) {
        return "[" + ValueKind<Color>::Show(value.min) + ", " + ValueKind<Color>::Show(value.max) + "]";
    }
};

namespace {

using nlohmann::json;

/// True the first time a missing resource path is met: it is reported once, not per use.
bool FirstReport(const std::string& path) {
    // insert() reports whether the path was new. Textures and meshes share this set, which is kept
    // for the whole run.
    static std::set<std::string> reported;
    return reported.insert(path).second;
}

std::shared_ptr<Texture> TextureAt(const std::string& path, std::string_view where) {
    // A failed load still yields a texture to draw with. The log line names the first user of the
    // path; later users get the placeholder silently.
    if (auto texture = Resources::Load<Texture>(path)) return texture;
    if (FirstReport(path)) Log::Error("{}: texture {} not found; showing the magenta placeholder", where, path);
    return Texture::Missing();
}

// Settings that map straight onto one field. The shader, texture, tiling, offset and render queue
// are absent because MaterialFrom reads them under a second name, through a setter or before the
// material exists.
const FieldTable<Material> kMaterial = {
    {"blend", &Material::blend},
    {"color", &Material::color},
    {"smoothness", &Material::smoothness},
    {"castShadows", &Material::castShadows},
    {"cullBackFaces", &Material::cullBackFaces},
};

/// A material from its description; name names it, values reports its bad settings.
std::shared_ptr<Material> MaterialFrom(const json& d, std::string_view name, const ValueReader& values) {
    // Read ahead of the table because the Material constructor takes the shader kind.
    const ShaderKind shader = values.Get(d, "shader", ShaderKind::Lit);
    auto material = std::make_shared<Material>(std::string(name), shader);
    kMaterial.Read(*material, d, values);
    // "mainTexture" is accepted as another name for the texture.
    const std::string texture = values.String(d, "texture", values.String(d, "mainTexture"));
    // Without a texture, "textureWrap" and "mipmaps" are not looked at, since they would have no
    // picture to apply to.
    if (!texture.empty()) {
        material->mainTexture = TextureAt(texture, name);
        // Sampling settings of the picture itself (shared by every material that uses it).
        if (material->mainTexture && !material->mainTexture->isPlaceholder()) {
            const std::string wrap = values.String(d, "textureWrap");
            if (wrap == "Repeat") material->mainTexture->wrapMode = TextureWrapMode::Repeat;
            if (wrap == "Clamp") material->mainTexture->wrapMode = TextureWrapMode::Clamp;
            if (!wrap.empty() && wrap != "Repeat" && wrap != "Clamp")
                values.Report("textureWrap", "one of Repeat Clamp", wrap, "the picture's own kept");
            material->mainTexture->mipmaps = values.Bool(d, "mipmaps", material->mainTexture->mipmaps);
        }
    }
    // "mainTextureScale" is accepted as another name for the tiling.
    material->mainTextureScale = values.Get(d, "tiling", values.Get(d, "mainTextureScale", material->mainTextureScale));
    // "mainTextureOffset" is accepted as another name for the offset.
    material->mainTextureOffset =
        values.Get(d, "offset", values.Get(d, "mainTextureOffset", material->mainTextureOffset));
    // The setter runs only if the key is written, so a material without "renderQueue" is not given
    // an explicit queue.
    if (d.contains("renderQueue")) material->SetRenderQueue(values.Int(d, "renderQueue", material->renderQueue()));
    return material;
}

/// A material named by path (a .mat file) or written inline. Inline descriptions that read the
/// same share one material, so their renderers still batch together.
std::shared_ptr<Material> MaterialSetting(const json& v, std::string_view where, const ValueReader& values) {
    if (v.is_string()) {
        const std::string path = v.get<std::string>();
        if (auto material = Resources::Load<Material>(path)) return material;
        // Keyed by path, so renderers naming the same missing material share one placeholder, and
        // the error is logged only when that placeholder is first made.
        static std::map<std::string, std::shared_ptr<Material>> missing;
        auto& placeholder = missing[path];
        if (!placeholder) {
            Log::Error("{}: material {} not found; drawing it magenta", where, path);
            // Unlit, so the magenta shows at full strength even in a scene without a light.
            placeholder = Material::Create(path + " (missing)", ShaderKind::Unlit);
            placeholder->mainTexture = Texture::Missing();
        }
        return placeholder;
    }
    if (v.is_object()) {
        static std::map<std::string, std::shared_ptr<Material>> inlined;
        // The key is the dumped JSON. The library sorts object keys by default, so key order and
        // spacing in the source do not matter, but 1 and 1.0 dump differently and give two
        // materials. Because the result is shared, changing it at run time changes every renderer
        // that wrote the same description.
        auto& material = inlined[v.dump()];
        // Only the first reader builds the material, so it carries that reader's name and its bad
        // settings are reported once.
        if (!material) material = MaterialFrom(v, where, values);
        return material;
    }
    values.Report("material", "a material path or { description }", v, "the default material kept");
    // Null stands for the default material; in a list it still takes up its slot, so later
    // materials keep their index.
    return nullptr;
}

// Shared by mesh and line renderers. A "materials" array wins over a single "material", which is
// looked at only when no array was found.
void ReadMaterials(RendererComponent& r, const json& j, std::string_view where, const ValueReader& values) {
    std::vector<std::shared_ptr<Material>> materials;
    if (const json* list = values.Array(j, "materials"))
        for (const json& m : *list) materials.push_back(MaterialSetting(m, where, values.Part("materials[]")));
    else if (j.contains("material"))
        materials.push_back(MaterialSetting(j["material"], where, values.Part("material")));
    // With nothing written, or an empty list, the renderer keeps the materials it already has.
    if (!materials.empty()) r.SetSharedMaterials(std::move(materials));
    // Set as a property of this renderer, so a material shared with others keeps its own colour.
    if (j.contains("color")) r.SetPropertyColor("_Color", values.Get(j, "color", Color::white()));
    r.sortingOrder = values.Int(j, "sortingOrder", r.sortingOrder);
    r.SetEnabled(values.Bool(j, "enabled", r.enabled()));
}

// Builds the log prefix: template path T, object path A/B and type Light give "T A/B Light".
std::string Where(const TemplateContext& ctx, const Component& c, const char* type) {
    return ctx.templatePath() + " " + c.transform()->Path() + " " + type;
}

// Layers seen by a camera: a mask number or a list of layer names.
std::uint32_t MaskSetting(const json& j, const char* key, std::uint32_t fallback, const ValueReader& values) {
    if (!j.contains(key)) return fallback;
    const json& v = j[key];
    // Goes through a signed 64-bit value so that -1 wraps to 0xFFFFFFFF, a mask with every bit
    // set.
    if (v.is_number_integer()) return static_cast<std::uint32_t>(v.get<std::int64_t>());
    if (!v.is_array()) {
        values.Report(key, "a mask number or a list of layer names", v, "every layer kept");
        return fallback;
    }
    // A list starts from no layers rather than from the fallback, so an empty list gives mask 0,
    // while a missing key keeps the camera's own mask.
    std::uint32_t mask = 0;
    for (const json& name : v) {
        const int layer = name.is_string() ? LayerMask::NameToLayer(name.get<std::string>()) : -1;
        if (layer < 0) values.Report(key, "a layer name", name, "left out");
        mask |= LayerMask::Bit(layer);
    }
    return mask;
}

// "enabled" is paired with its setter instead of a plain field. "cullingMask" is left to
// ReadCamera because it comes in two forms.
const FieldTable<Camera> kCamera = {
    {"fieldOfView", &Camera::fieldOfView},
    {"nearClipPlane", &Camera::nearClipPlane},
    {"farClipPlane", &Camera::farClipPlane},
    {"orthographic", &Camera::orthographic},
    {"orthographicSize", &Camera::orthographicSize},
    {"clearFlags", &Camera::clearFlags},
    {"backgroundColor", &Camera::backgroundColor},
    {"depth", &Camera::depth},
    {"rect", &Camera::rect},
    {"enabled", &Camera::enabled, &Camera::SetEnabled},
};

void ReadCamera(Camera& c, const json& j, TemplateContext& ctx) {
    const ValueReader values = ctx.Values();
    kCamera.Read(c, j, values);
    c.cullingMask = MaskSetting(j, "cullingMask", c.cullingMask, values);
}

void ReadMeshRenderer(MeshRenderer& r, const json& j, TemplateContext& ctx) {
    const ValueReader values = ctx.Values();
    const std::string where = Where(ctx, r, "MeshRenderer");
    const std::string mesh = values.String(j, "mesh");
    // Without a "mesh" setting the renderer's mesh is not touched. Otherwise the text is tried as
    // a built-in shape, then as a resource path, and last replaced by the placeholder box.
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
    r.castShadows = values.Bool(j, "castShadows", r.castShadows);
    ReadMaterials(r, j, where, values);
}

const FieldTable<Light> kLight = {
    {"color", &Light::color},
    {"intensity", &Light::intensity},
    {"shadows", &Light::shadows},
    {"shadowStrength", &Light::shadowStrength},
    {"enabled", &Light::enabled, &Light::SetEnabled},
};

void ReadLight(Light& l, const json& j, TemplateContext& ctx) {
    const ValueReader values = ctx.Values();
    // The kind only decides about the warning: a light of another kind is still read in full and
    // keeps its colour, intensity and shadows.
    const std::string kind = values.String(j, "lightType", "Directional");
    if (kind != "Directional")
        Log::Warning("{}: only directional lights are drawn; this {} light lights like the sun", Where(ctx, l, "Light"),
                     kind);
    kLight.Read(l, j, values);
}

const FieldTable<LineRenderer> kLine = {
    {"startWidth", &LineRenderer::startWidth},
    {"endWidth", &LineRenderer::endWidth},
    {"widthMultiplier", &LineRenderer::widthMultiplier},
    {"startColor", &LineRenderer::startColor},
    {"endColor", &LineRenderer::endColor},
    {"useWorldSpace", &LineRenderer::useWorldSpace},
    {"loop", &LineRenderer::loop},
};

void ReadLineRenderer(LineRenderer& line, const json& j, TemplateContext& ctx) {
    const ValueReader values = ctx.Values();
    if (const json* positions = values.Array(j, "positions")) {
        std::vector<Vector3> points;
        // A point that cannot be read falls back to the origin instead of being dropped, so the
        // points after it keep their index.
        for (const json& p : *positions) points.push_back(values.Value(p, "positions[]", Vector3(0)));
        line.SetPositions(points);
    }
    kLine.Read(line, j, values);
    ReadMaterials(line, j, Where(ctx, line, "LineRenderer"), values);
}

const FieldTable<ParticleSystem::MainModule> kMain = {
    {"duration", &ParticleSystem::MainModule::duration},
    {"loop", &ParticleSystem::MainModule::loop},
    {"startDelay", &ParticleSystem::MainModule::startDelay},
    {"startLifetime", &ParticleSystem::MainModule::startLifetime},
    {"startSpeed", &ParticleSystem::MainModule::startSpeed},
    {"startSize", &ParticleSystem::MainModule::startSize},
    {"startRotation", &ParticleSystem::MainModule::startRotation},
    {"startColor", &ParticleSystem::MainModule::startColor},
    {"gravityModifier", &ParticleSystem::MainModule::gravityModifier},
    {"simulationSpace", &ParticleSystem::MainModule::simulationSpace},
    {"playOnAwake", &ParticleSystem::MainModule::playOnAwake},
    {"maxParticles", &ParticleSystem::MainModule::maxParticles},
};

// "bursts" is missing here because it is a list; ReadParticleSystem reads its entries one by one
// through kBurst.
const FieldTable<ParticleSystem::EmissionModule> kEmission = {
    {"enabled", &ParticleSystem::EmissionModule::enabled},
    {"rateOverTime", &ParticleSystem::EmissionModule::rateOverTime},
};

const FieldTable<ParticleBurst> kBurst = {
    {"time", &ParticleBurst::time},
    {"count", &ParticleBurst::count},
    {"cycles", &ParticleBurst::cycles},
    {"interval", &ParticleBurst::interval},
};

const FieldTable<ParticleSystem::ShapeModule> kShape = {
    {"enabled", &ParticleSystem::ShapeModule::enabled},
    {"shapeType", &ParticleSystem::ShapeModule::shapeType},
    {"angle", &ParticleSystem::ShapeModule::angle},
    {"radius", &ParticleSystem::ShapeModule::radius},
    {"radiusThickness", &ParticleSystem::ShapeModule::radiusThickness},
    {"boxSize", &ParticleSystem::ShapeModule::boxSize},
};

// Keys [[time, value], ...] over a particle's life, time in 0..1; a key that is not a pair of
// a time and a value is reported and left out.
template <typename V>
std::vector<std::pair<float, V>> LifetimeKeys(const json& keys, const ValueReader& values) {
    std::vector<std::pair<float, V>> out;
    for (const json& key : keys) {
        // The size is checked before key[1] is touched, and the next test reaches key[0] only if a
        // value was decoded, so a malformed key is not indexed. [0.5, 2] becomes the pair (0.5,
        // 2).
        const auto value = key.is_array() && key.size() == 2 ? ValueKind<V>::Decode(key[1]) : std::nullopt;
        if (!value || !key[0].is_number()) {
            values.Report("keys[]", "[time, " + ValueKind<V>::Expected() + "]", key, "left out");
            continue;
        }
        out.emplace_back(key[0].get<float>(), *value);
    }
    return out;
}

void ReadParticleSystem(ParticleSystem& ps, const json& j, TemplateContext& ctx) {
    const ValueReader values = ctx.Values();
    const std::string where = Where(ctx, ps, "ParticleSystem");
    kMain.Read(ps.main, values.Object(j, "main"), values.Part("main"));

    const json& emission = values.Object(j, "emission");
    kEmission.Read(ps.emission, emission, values.Part("emission"));
    // A written list replaces the old bursts, so [] removes them all; without the key they stay.
    // Each entry starts from the ParticleBurst defaults, so one giving only "time" has a count of
    // 10 and one cycle.
    if (const json* bursts = values.Part("emission").Array(emission, "bursts")) {
        ps.emission.bursts.clear();
        for (const json& b : *bursts)
            kBurst.Read(ps.emission.bursts.emplace_back(), b, values.Part("emission.bursts[]"));
    }

    kShape.Read(ps.shape, values.Object(j, "shape"), values.Part("shape"));

    if (j.contains("colorOverLifetime")) {
        const ValueReader part = values.Part("colorOverLifetime");
        const json& col = values.Object(j, "colorOverLifetime");
        // Writing the section is enough to switch the module on, although it is off by default;
        // "enabled": false keeps the keys but leaves it off. Sizes below work the same way.
        ps.colorOverLifetime.enabled = part.Bool(col, "enabled", true);
        if (const json* keys = part.Array(col, "keys"))
            ps.colorOverLifetime.color.keys = LifetimeKeys<Color>(*keys, part);
    }
    if (j.contains("sizeOverLifetime")) {
        const ValueReader part = values.Part("sizeOverLifetime");
        const json& size = values.Object(j, "sizeOverLifetime");
        ps.sizeOverLifetime.enabled = part.Bool(size, "enabled", true);
        if (const json* keys = part.Array(size, "keys"))
            ps.sizeOverLifetime.size.keys = LifetimeKeys<float>(*keys, part);
    }
    if (j.contains("material")) ps.material = MaterialSetting(j["material"], where, values.Part("material"));
}

}  // namespace

std::shared_ptr<Material> MaterialFromJson(const json& d, std::string_view where) {
    // Builds a new material on each call, unlike inline template descriptions, which
    // MaterialSetting shares.
    return MaterialFrom(d, where, ValueReader(where, std::string_view()));
}

void RegisterRenderComponents() {
    // A second call returns here, so no type or loader is registered twice.
    static bool done = false;
    if (done) return;
    done = true;
    Resources::RegisterLoader<Texture>({".png", ".jpg", ".jpeg"},
                                       [](const std::filesystem::path& file, std::string_view) {
                                           auto texture = Texture::Load(file.string());
                                           // A placeholder means the file gave no picture.
                                           // Returning null makes the load count as failed, so
                                           // TextureAt logs who asked for it. Meshes do the same
                                           // below.
                                           return texture->isPlaceholder() ? nullptr : texture;
                                       });
    Resources::RegisterLoader<Mesh>({".obj"}, [](const std::filesystem::path& file, std::string_view) {
        auto mesh = Mesh::Load(file.string());
        return mesh->isPlaceholder() ? nullptr : mesh;
    });
    Resources::RegisterLoader<Material>(
        {".mat", ".json"}, [](const std::filesystem::path& file, std::string_view path) -> std::shared_ptr<Material> {
            const std::optional<std::string> text = ReadFileText(file);
            // Parsing with exceptions off turns bad text into a discarded value, and an unreadable
            // file becomes JSON null. Neither is an object, so both end in the error branch below.
            const json d = text ? json::parse(*text, nullptr, false) : json();
            if (!d.is_object()) {
                Log::Error("material {} ({}) is not a JSON object; drawing it magenta", path, file.string());
                return nullptr;
            }
            const std::string name = file.string();
            // The material is named after its resource path, while its bad settings are reported
            // against the file on disk.
            return MaterialFrom(d, path, ValueReader(name, std::string_view()));
        });
    // The strings are the "type" names that templates use, so renaming one breaks the templates
    // that contain it.
    ComponentRegistry::Register<Camera>("Camera", ReadCamera);
    ComponentRegistry::Register<MeshRenderer>("MeshRenderer", ReadMeshRenderer);
    ComponentRegistry::Register<Light>("Light", ReadLight);
    ComponentRegistry::Register<LineRenderer>("LineRenderer", ReadLineRenderer);
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem", ReadParticleSystem);
}

}  // namespace engine
