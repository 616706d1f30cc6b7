// The puppet drawn while it is pushed: a figure of six ragdoll bodies is hit three times on the
// head, 0.2 s apart (a rifle's rate), and frames are drawn headless before, during and after.
// The frames go side by side into anim/puppet_push.png in the build folder, and the pose error
// over time is printed as a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/anim/anim_registry.h"
#include "engine/anim/puppet_master.h"
#include "engine/assets/template.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_registry.h"
#include "engine/platform/backend.h"
#include "engine/render/camera.h"
#include "engine/render/image_io.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "puppet_rig.h"
#include "tests/engine/support/doll_layers.h"

using namespace engine;

namespace {

constexpr int kWidth = 270, kHeight = 480;

struct Panel {
    int frame;  ///< frames after the first push
    render::Image image;
};

// Give every "skin" object under the bones a mesh shaped like its body.
void Dress(Transform* t) {
    for (Transform* child : t->children()) {
        if (child->gameObject()->name() == "skin") {
            const std::string& bone = t->gameObject()->name();
            auto& mesh = child->gameObject()->AddComponent<MeshRenderer>();
            mesh.SetPrimitive(bone == "Head"
                                  ? PrimitiveType::Sphere
                                  : (bone.starts_with("Arm") ? PrimitiveType::Capsule : PrimitiveType::Cube));
            mesh.SetSharedMaterial(Material::Create("skin", ShaderKind::Lit, Color(0.93f, 0.62f, 0.55f, 1)));
        }
        Dress(child);
    }
}

// Mean absolute difference of two frames' colour channels, 0..255.
double Difference(const render::Image& a, const render::Image& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i)
        if (i % 4 != 3) sum += std::abs(static_cast<int>(a.rgba[i]) - static_cast<int>(b.rgba[i]));
    return sum / (a.rgba.size() * 3.0 / 4.0);
}

TEST(PuppetFramesTest, PushedPuppetStaggersAndRecoversOnScreen) {
    auto backend = platform::CreateBackend(true, kWidth, kHeight);
    if (!backend || !backend->graphicsReady()) GTEST_SKIP() << "no OpenGL ES 3 context for the headless backend";
    Scene::ResetForTests();
    Time::Reset();
    engine_test::DollLayers::Register();
    Physics::ResetForTests();
    RegisterPhysicsComponents();
    RegisterAnimAssets();
    Screen::SetSize(kWidth, kHeight);

    GameObject* figure = Instantiate(Template::FromJson(puppet_rig::Figure(), "Role/Figure"));
    auto* puppet = figure->GetComponent<PuppetMaster>();
    ASSERT_EQ(puppet->muscles().size(), 6u);
    Dress(figure->transform()->Find("doll"));
    GameObject* floor = GameObject::Create("floor");
    floor->transform()->SetLocalScale({3, 0.02f, 3});
    floor->transform()->SetPosition({0, 0.74f, 0});
    floor->AddComponent<MeshRenderer>().SetPrimitive(PrimitiveType::Cube);
    GameObject* eye = GameObject::Create("camera");
    eye->SetTag("MainCamera");
    eye->transform()->SetPosition({1.6f, 1.6f, -2.0f});
    eye->transform()->LookAt(Vector3(0, 1.2f, 0));
    eye->AddComponent<Camera>().fieldOfView = 40;
    GameObject* sun = GameObject::Create("sun");
    sun->transform()->SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();

    auto frame = [] { Scene::Current().RunFrame(Time::fixedDeltaTime); };
    auto draw = [] {
        RenderScene(kWidth, kHeight);
        render::Image image;
        image.width = kWidth;
        image.height = kHeight;
        image.rgba = Renderer::Get().ReadPixels(kWidth, kHeight);
        return image;
    };
    for (int i = 0; i < 30; ++i) frame();

    Rigidbody* head = puppet->FindMuscle("Head")->rigidbody.Get();
    const std::vector<int> shotsAt{0, 12, 24};               // frames after the first push
    const std::vector<int> panelsAt{-1, 6, 18, 30, 48, 84};  // rest, three during, two after
    std::vector<Panel> panels;
    std::printf("  ms after first push | largest body-to-pose distance, cm\n");
    for (int f = -1; f <= 84; ++f) {
        if (std::find(shotsAt.begin(), shotsAt.end(), f) != shotsAt.end()) {
            head->AddForceAtPosition({0, 0, 200}, head->worldCenterOfMass() + Vector3(0, 0.05f, -0.1f));
        }
        if (f >= 0) frame();
        if (f >= 0 && f % 6 == 0)
            std::printf("  %19.0f | %5.1f\n", (f + 1) * 1000.0 / 60, puppet->MaxPoseError() * 100);
        if (std::find(panelsAt.begin(), panelsAt.end(), f) != panelsAt.end()) panels.push_back({f, draw()});
    }

    // The sheet: panels left to right.
    render::Image sheet;
    sheet.width = kWidth * static_cast<int>(panels.size());
    sheet.height = kHeight;
    sheet.rgba.resize(static_cast<std::size_t>(sheet.width) * sheet.height * 4);
    for (std::size_t p = 0; p < panels.size(); ++p)
        for (int y = 0; y < kHeight; ++y)
            std::copy_n(&panels[p].image.rgba[static_cast<std::size_t>(y) * kWidth * 4], kWidth * 4,
                        &sheet.rgba[(static_cast<std::size_t>(y) * sheet.width + p * kWidth) * 4]);
    const std::filesystem::path dir = std::filesystem::path(POPDOLL_BUILD_DIR) / "anim";
    std::filesystem::create_directories(dir);
    std::string error;
    EXPECT_TRUE(render::WritePng((dir / "puppet_push.png").string(), sheet, &error)) << error;
    std::printf("  frames: %s (rest, then +0.1, +0.3, +0.5, +0.8 and +1.4 s after the first of three hits)\n",
                (dir / "puppet_push.png").c_str());

    const render::Image& rest = panels.front().image;
    std::printf("  mean pixel difference from rest:");
    for (const Panel& p : panels) std::printf(" %.2f", Difference(rest, p.image));
    std::printf("\n");
    // Staggering after the second hit; back in its pose a second after the last (what is left is
    // a few millimetres of sway and the shading of it).
    EXPECT_GT(Difference(rest, panels[2].image), 2.0);
    EXPECT_LT(Difference(rest, panels.back().image), 0.25);
    EXPECT_LT(puppet->MaxPoseError(), 0.005f);
    Scene::ResetForTests();
}

}  // namespace
