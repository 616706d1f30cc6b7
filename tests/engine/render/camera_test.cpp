// Camera projections: screen rays and world-to-screen agree at every screen size, the world's
// handedness shows on screen as the game's content expects, and the main camera is found.
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "render_fixture.h"

namespace render_test {
namespace {

using engine::Camera;
using engine::GameObject;
using engine::Screen;
using engine::Vector2;
using engine::Vector3;

// Builds one tagged camera in an empty scene and checks its projections against each other or
// against numbers worked out by hand, without drawing anything. The scene and the 540 × 960 screen
// come from SceneTest's SetUp, so a test that needs another size sets it before projecting. The
// pose matters to the expectations: the camera looks from (0, 1.75, -0.6) straight at (0, 1,
// 3.35), so that point must land at the middle of the screen. Each call adds another object to the
// scene.
Camera& ArenaCamera(bool orthographic = false) {
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    auto& camera = go->AddComponent<Camera>();
    camera.fieldOfView = 52;
    camera.nearClipPlane = 0.1f;
    camera.orthographic = orthographic;
    camera.orthographicSize = 3;
    go->transform()->SetPosition({0, 1.75f, -0.6f});
    go->transform()->LookAt(Vector3(0, 1.0f, 3.35f));
    return camera;
}

struct Size {
    int width, height;
};

// The tuple's order is screen size, orthographic, lens shift; the test's structured binding and
// the Combine below both depend on it.
class ProjectionRoundTrip : public SceneTest, public testing::WithParamInterface<std::tuple<Size, bool, Vector2>> {};

TEST_P(ProjectionRoundTrip, ARayPointProjectsBackOntoItsPixel) {
    const auto [size, orthographic, lensShift] = GetParam();
    Screen::SetSize(size.width, size.height);
    Camera& camera = ArenaCamera(orthographic);
    camera.lensShift = lensShift;
    // Two opposite corners, the centre and two uneven spots. At 540 × 960 the fourth is (70.2,
    // 777.6), so swapped axes or a flipped y cannot pass unnoticed.
    const Vector2 pixels[] = {{0, 0},
                              {size.width * 0.5f, size.height * 0.5f},
                              {size.width - 1.0f, size.height - 1.0f},
                              {size.width * 0.13f, size.height * 0.81f},
                              {37.5f, size.height - 12.25f}};
    for (const Vector2& p : pixels)
        for (float distance : {0.5f, 3.0f, 25.0f}) {
            const engine::Ray ray = camera.ScreenPointToRay(p);
            // A unit direction is what makes GetPoint(distance) a distance in world units.
            EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
            const Vector3 back = camera.WorldToScreenPoint(ray.GetPoint(distance));
            EXPECT_NEAR(back.x, p.x, 0.02f) << "pixel (" << p.x << ", " << p.y << ") at " << distance << " m";
            EXPECT_NEAR(back.y, p.y, 0.02f) << "pixel (" << p.x << ", " << p.y << ") at " << distance << " m";
            // A perspective divide can put a point behind the camera on the same pixel, so
            // matching x and y alone would not prove the side.
            EXPECT_GT(back.z, 0.0f) << "points on a screen ray lie in front of the camera";
        }
}

// Four sizes, both projections and two shifts give 16 cases, with aspect ratios from about 0.46 to
// 1.
INSTANTIATE_TEST_SUITE_P(Screens, ProjectionRoundTrip,
                         testing::Combine(testing::Values(Size{540, 960}, Size{1080, 2340}, Size{1536, 2048},
                                                          Size{720, 720}),
                                          testing::Bool(), testing::Values(Vector2(0, 0), Vector2(0.05f, -0.12f))));

TEST_F(SceneTest, LensShiftMovesThePictureByAFractionOfTheView) {
    Camera& camera = ArenaCamera();
    const Vector3 points[] = {{0, 1.0f, 3.35f}, {0.8f, 2.2f, 3.1f}, {-0.3f, 0.9f, 0.42f}};
    for (bool orthographic : {false, true}) {
        camera.orthographic = orthographic;
        // The second pass would otherwise start with the shift left by the first.
        camera.lensShift = {0, 0};
        Vector3 centred[std::size(points)];
        for (std::size_t i = 0; i < std::size(points); ++i) centred[i] = camera.WorldToScreenPoint(points[i]);
        camera.lensShift = {0.25f, -0.1f};
        for (std::size_t i = 0; i < std::size(points); ++i) {
            const Vector3 shifted = camera.WorldToScreenPoint(points[i]);
            // At width 540 a shift of 0.25 is 135 pixels, and at height 960 one of -0.1 is 96
            // pixels down. Near and far points must move equally, which moving the camera in
            // perspective would not give.
            EXPECT_NEAR(shifted.x, centred[i].x + 0.25f * Screen::width(), 0.02f);
            EXPECT_NEAR(shifted.y, centred[i].y - 0.1f * Screen::height(), 0.02f);
            EXPECT_NEAR(shifted.z, centred[i].z, 1e-4f) << "the shift does not move the camera";
        }
    }
}

TEST_F(SceneTest, RightUpAndDepthOnScreenFollowTheWorld) {
    Camera& camera = ArenaCamera();
    const Vector3 doll(0, 1.0f, 3.35f);
    const Vector3 centre = camera.WorldToScreenPoint(doll);
    // Half of 540 and half of 960, since the doll stands where ArenaCamera looks.
    EXPECT_NEAR(centre.x, 270.0f, 0.01f);
    EXPECT_NEAR(centre.y, 480.0f, 0.01f);
    // The world is left-handed: +X is to the right of a camera looking along +Z.
    EXPECT_GT(camera.WorldToScreenPoint(doll + Vector3(0.5f, 0, 0)).x, centre.x + 10);
    EXPECT_GT(camera.WorldToScreenPoint(doll + Vector3(0, 0.5f, 0)).y, centre.y + 10);
    // The doll is on the view axis, so its distance and its depth are the same number, about 4.02.
    const float distance = glm::length(doll - camera.transform()->position());
    EXPECT_NEAR(centre.z, distance, 1e-3f);
    // Screen to world and back.
    const Vector3 world = camera.ScreenToWorldPoint({100, 700, 4});
    const Vector3 screen = camera.WorldToScreenPoint(world);
    EXPECT_NEAR(screen.x, 100, 0.02f);
    EXPECT_NEAR(screen.y, 700, 0.02f);
    EXPECT_NEAR(screen.z, 4, 1e-3f);
}

// The tag wins over creation order, an untagged camera serves when no tagged one is active, and
// both an inactive object and a disabled component drop out of the search.
TEST_F(SceneTest, MainCameraIsTheTaggedOneAndFollowsEnabling) {
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject* other = GameObject::Create("Other");
    Camera& untagged = other->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &untagged);
    Camera& tagged = ArenaCamera();
    EXPECT_EQ(Camera::main(), &tagged);
    tagged.gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), &untagged);
    untagged.SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace render_test
