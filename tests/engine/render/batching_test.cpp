// Instancing: every ball of one material is one draw call, so a frame's draw calls do not grow
// with the ball count; a renderer's own material copy is a batch of its own, a colour override
// is not.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "render_fixture.h"
#include "tools/demo/demo_scene.h"

namespace render_test {
namespace {

using namespace engine;

void AddCamera() {
    GameObject* go = GameObject::Create("Main Camera");
    go->AddComponent<Camera>();
    go->transform()->SetPosition({0, 1, -5});
}

// All the balls share one Material object, which is what lets them be drawn together. The returned
// pointers belong to the scene and last until it is reset.
std::vector<MeshRenderer*> AddBalls(int count, const std::shared_ptr<Material>& material) {
    std::vector<MeshRenderer*> balls;
    GameObject* parent = GameObject::Create("Balls");
    for (int i = 0; i < count; ++i) {
        GameObject* ball = GameObject::Create("Ball", parent->transform());
        // Fills a grid of 50 columns and 50 rows, with a new layer every 2500 balls. Ball 2601 is
        // in column 1, row 2, layer 1, at (-0.96, 0.08, 0.04). The step of 0.04 is a little more
        // than the scale of 0.035.
        ball->transform()->SetLocalPosition({(i % 50) * 0.04f - 1.0f, (i / 50 % 50) * 0.04f, (i / 2500) * 0.04f});
        ball->transform()->SetLocalScale(Vector3(0.035f));
        auto& renderer = ball->AddComponent<MeshRenderer>();
        renderer.SetPrimitive(PrimitiveType::Sphere);
        renderer.SetSharedMaterial(material);
        balls.push_back(&renderer);
    }
    return balls;
}

int DrawCallsWith(int balls) {
    // Balls from an earlier call would otherwise be drawn and counted again.
    Scene::ResetForTests();
    AddCamera();
    GameObject::Create("Sun")->AddComponent<Light>();
    AddBalls(balls / 2, Material::Create("Skin", ShaderKind::Lit, Color(1, 0.7f, 0.5f, 1)));
    // Subtracting the first half, instead of halving again, keeps the total right for an odd
    // count.
    AddBalls(balls - balls / 2, Material::Create("Cloth", ShaderKind::Lit, Color(0.2f, 0.5f, 1, 1)));
    GlTest::Draw();
    // Every ball must really be drawn, or a flat number of draw calls could come from balls being
    // dropped.
    EXPECT_EQ(Renderer::Get().Stats().meshInstances, balls);
    return Renderer::Get().Stats().drawCalls;
}

TEST_F(GlTest, DrawCallsStayFlatFrom1500To24000Balls) {
    const int few = DrawCallsWith(1500);
    const int many = DrawCallsWith(24000);
    // Two materials: one draw each for the shadow map and one each for the view.
    EXPECT_EQ(few, 4);
    EXPECT_EQ(many, few);
}

TEST_F(GlTest, DemoSceneDrawCallsDoNotDependOnTheBallCount) {
    demo::BuildDemoScene(1500);
    Draw();
    const int few = Renderer::Get().Stats().drawCalls;
    Scene::ResetForTests();
    GameObject* root = demo::BuildDemoScene(24000);
    // The scene may hold fewer balls than asked for, so this makes sure that the second one is
    // really much larger than the first.
    EXPECT_GT(root->GetComponent<demo::DemoScene>()->ballCount(), 20000);
    Draw();
    EXPECT_EQ(Renderer::Get().Stats().drawCalls, few);
}

TEST_F(GlTest, OwnMaterialCopyIsItsOwnBatchButAColourOverrideIsNot) {
    AddCamera();
    auto shared = Material::Create("Shared", ShaderKind::Lit, Color(0.5f, 0.5f, 0.5f, 1));
    std::vector<MeshRenderer*> balls = AddBalls(10, shared);
    Draw();
    EXPECT_EQ(Renderer::Get().Stats().meshBatches, 1);

    // The override belongs to the renderer and leaves the shared material in place, so the ball
    // stays in the same batch.
    balls[0]->SetPropertyColor("_Color", Color::red());
    Draw();
    EXPECT_EQ(Renderer::Get().Stats().meshBatches, 1);
    EXPECT_EQ(balls[0]->sharedMaterial(), shared.get());

    // Asking for material() gives this renderer its own copy. The other nine balls, the overridden
    // one included, stay on the shared material, which makes two batches.
    Material* own = balls[1]->material();
    own->color = Color::green();
    Draw();
    EXPECT_EQ(Renderer::Get().Stats().meshBatches, 2);
    EXPECT_NE(own, shared.get());
    EXPECT_EQ(shared->color, Color(0.5f, 0.5f, 0.5f, 1)) << "the copy must not write through to the shared material";
    EXPECT_EQ(balls[1]->material(), own) << "the copy is made once";
}

}  // namespace
}  // namespace render_test
