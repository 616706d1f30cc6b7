// Render components from templates: settings reach the components, materials named by path
// load from .mat files and are shared, and a missing material or mesh is the placeholder after
// one error line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_registry.h"
#include "engine/scene/layers.h"
#include "render_fixture.h"
#include "tests/engine/support/doll_layers.h"

namespace render_test {
namespace {

using namespace engine;
using engine_test::DollLayers;
using nlohmann::json;

// Builds objects from JSON templates against a temporary asset folder and checks what arrives in
// the components. SetUp registers loaders, component types and layers first, because templates
// refer to them by name, and then points the global resource root at the folder. Each test writes
// the asset files it needs, calls Make and inspects the result. TearDown puts the old root back
// before deleting the folder, so later tests do not inherit a root that is gone.
struct RegistryTest : SceneTest {
    void SetUp() override {
        SceneTest::SetUp();
        DollLayers::Name();
        RegisterBuiltinLoaders();
        RegisterRenderComponents();
        // The process id keeps test programs running at the same time out of each other's folder.
        root = std::filesystem::temp_directory_path() / ("popdoll_render_assets_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Materials");
        previousRoot = Resources::root();
        Resources::SetRoot(root);
    }
    void TearDown() override {
        Resources::SetRoot(previousRoot);
        std::filesystem::remove_all(root);
        SceneTest::TearDown();
    }
    // Goes from JSON to template to live object, so a test covers both parsing and instantiation.
    GameObject* Make(const json& node) { return Instantiate(Template::FromJson(node, "Prefab/Test")); }
    std::filesystem::path root, previousRoot;
};

TEST_F(RegistryTest, SettingsReachTheComponents) {
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before Make asks for it.
    std::ofstream(root / "Materials" / "skin.mat") << R"({"shader": "Lit", "color": "#FF8000FF", "smoothness": 0.6,
        "mainTextureScale": [1, 1.5], "mainTextureOffset": [0, -0.25]})";
    // Ball names its material in a list and Ball2 as a single value, while Trail defines one
    // inline. The first two spellings must lead to the same file.
    GameObject* go = Make(json::parse(R"({
        "name": "Arena",
        "children": [
          {"name": "Camera", "components": [{"type": "Camera", "fieldOfView": 40, "clearFlags": "Depth",
                                              "cullingMask": ["Default", "Skin"], "backgroundColor": "#102030FF"}]},
          {"name": "Ball", "components": [{"type": "MeshRenderer", "mesh": "Sphere", "materials": ["Materials/skin"],
                                            "castShadows": false}]},
          {"name": "Ball2", "components": [{"type": "MeshRenderer", "mesh": "Sphere", "material": "Materials/skin"}]},
          {"name": "Trail", "components": [{"type": "LineRenderer", "positions": [[0,0,0],[1,2,3]], "startWidth": 0.2,
                                             "endColor": "#FFFFFF00", "useWorldSpace": false,
                                             "material": {"shader": "Unlit", "blend": "Transparent"}}]},
          {"name": "Fx", "components": [{"type": "ParticleSystem",
              "main": {"duration": 1, "loop": false, "startLifetime": 0.5, "startSpeed": [1, 3], "simulationSpace": "World"},
              "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 12}]},
              "shape": {"shapeType": "Sphere", "radius": 0.2},
              "colorOverLifetime": {"keys": [[0, "#FFFFFFFF"], [1, "#FFFFFF00"]]}}]}
        ]})"));
    ASSERT_NE(go, nullptr);
    auto* camera = go->transform()->Find("Camera")->GetComponent<Camera>();
    EXPECT_FLOAT_EQ(camera->fieldOfView, 40);
    EXPECT_EQ(camera->clearFlags, CameraClearFlags::Depth);
    // The list of layer names becomes one mask with a bit set for each name.
    EXPECT_EQ(camera->cullingMask, LayerMask::Bit(LayerMask::Default) | LayerMask::Bit(DollLayers::Skin));
    auto* ball = go->transform()->Find("Ball")->GetComponent<MeshRenderer>();
    auto* ball2 = go->transform()->Find("Ball2")->GetComponent<MeshRenderer>();
    // Compared by address: a built-in mesh is one shared object, not a copy for each renderer.
    EXPECT_EQ(ball->mesh(), Mesh::Builtin(PrimitiveType::Sphere).get());
    EXPECT_FALSE(ball->castShadows);
    ASSERT_NE(ball->sharedMaterial(), nullptr);
    EXPECT_EQ(ball->sharedMaterial(), ball2->sharedMaterial()) << "one material file, one shared material";
    // Hex pairs are red, green, blue, alpha: 80 is 128, so green is 128/255, about 0.502.
    EXPECT_EQ(ball->sharedMaterial()->color, Color(1, 128 / 255.0f, 0, 1));
    EXPECT_FLOAT_EQ(ball->sharedMaterial()->smoothness, 0.6f);
    EXPECT_EQ(ball->sharedMaterial()->mainTextureScale, Vector2(1, 1.5f));
    EXPECT_EQ(ball->sharedMaterial()->mainTextureOffset, Vector2(0, -0.25f));
    auto* line = go->transform()->Find("Trail")->GetComponent<LineRenderer>();
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->GetPosition(1), Vector3(1, 2, 3));
    EXPECT_FALSE(line->useWorldSpace);
    EXPECT_EQ(line->endColor.a, 0);
    EXPECT_EQ(line->sharedMaterial()->blend, BlendMode::Transparent);
    auto* fx = go->transform()->Find("Fx")->GetComponent<ParticleSystem>();
    EXPECT_FALSE(fx->main.loop);
    // A two-element array sets the range's ends, where a plain number such as startLifetime gives
    // a single value.
    EXPECT_EQ(fx->main.startSpeed.min, 1);
    EXPECT_EQ(fx->main.startSpeed.max, 3);
    EXPECT_EQ(fx->main.simulationSpace, ParticleSystemSimulationSpace::World);
    EXPECT_EQ(fx->shape.shapeType, ParticleShapeType::Sphere);
    ASSERT_EQ(fx->emission.bursts.size(), 1u);
    EXPECT_EQ(fx->emission.bursts[0].count, 12);
    // The template has no "enabled" entry for this module; giving it keys is enough to switch it
    // on.
    EXPECT_TRUE(fx->colorOverLifetime.enabled);
    // One step of this system alone. The rate is 0, so the 12 particles can only come from the
    // burst at time 0.
    fx->Advance(1.0f / 60);
    EXPECT_EQ(fx->particleCount(), 12);
}

TEST_F(RegistryTest, MissingMaterialAndMeshArePlaceholdersAfterOneErrorEach) {
    // Has to exist before the first Make, since it collects only errors logged during its
    // lifetime.
    ErrorLines errors;
    const json node = json::parse(R"({"name": "Weapon", "components": [
        {"type": "MeshRenderer", "mesh": "Models/nothing", "materials": ["Materials/nothing"]}]})");
    GameObject* a = Make(node);
    // The second instance asks for the same missing paths. It must get the same placeholder
    // material and add no further error lines.
    GameObject* b = Make(node);
    auto* ra = a->GetComponent<MeshRenderer>();
    auto* rb = b->GetComponent<MeshRenderer>();
    // Stops the test here on null, because the next line dereferences the mesh.
    ASSERT_NE(ra->mesh(), nullptr);
    EXPECT_TRUE(ra->mesh()->isPlaceholder());
    // A missing material is still a usable object; it is recognised by the placeholder in its main
    // texture.
    EXPECT_TRUE(ra->sharedMaterial()->mainTexture->isPlaceholder());
    EXPECT_EQ(ra->sharedMaterial(), rb->sharedMaterial());
    int materialLines = 0, meshLines = 0;
    for (const std::string& line : errors.lines) {
        // Adds 1 for a line that mentions the path and 0 otherwise, so unrelated errors do not
        // disturb the count.
        materialLines += line.find("Materials/nothing") != std::string::npos;
        meshLines += line.find("Models/nothing") != std::string::npos;
    }
    EXPECT_EQ(materialLines, 1);
    EXPECT_EQ(meshLines, 1);
}

}  // namespace
}  // namespace render_test
