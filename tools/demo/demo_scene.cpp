// The demo scene: procedural textures, a doll of balls in rings along its body parts, and a 2D
// layer drawn straight with the 2D primitives.
#include "tools/demo/demo_scene.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/base/time.h"
#include "engine/platform/input.h"
#include "engine/platform/services.h"
#include "engine/render/camera.h"
#include "engine/render/canvas2d.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"

namespace demo {

using namespace engine;

namespace {

// Builds a small showcase scene in code and runs it frame by frame. BuildDemoScene paints textures
// pixel by pixel, derives a ball spacing from the doll's surface area, places the balls ring by
// ring and hands the doll's transform and the spark system to a DemoScene component. From then on
// Update advances one clock, sways the doll and turns pointer events into button clicks, while
// Draw, registered as an overlay in OnEnable, paints the 2D layer from that same clock and pressed
// state. Both take the button's place from buttonRect, so what is drawn and what reacts to a touch
// stay in step.
constexpr float kPi = 3.14159265358979f;

// Clamps first so the cast stays within a byte, then adds 0.5 to round to nearest instead of
// truncating: 0.5 gives 127.5 + 0.5 = 128.
std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

/// A procedural texture from a function of (u, v) in 0..1 to a colour.
template <typename F>
std::shared_ptr<Texture> Paint(const char* name, int w, int h, F colorAt) {
    // The cast comes first so the product is computed in size_t rather than int.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Samples at pixel centres, so u and v stay strictly between 0 and 1: with 256 pixels
            // the first is 0.5 / 256, about 0.002. The painters rely on this when they cut u and v
            // into tiles.
            const Color c = colorAt((x + 0.5f) / w, (y + 0.5f) / h);
            // Four bytes per pixel, row after row, with row 0 holding the smallest v.
            // BackdropTexture treats that end as the bottom of the picture.
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = Byte(c.r);
            p[1] = Byte(c.g);
            p[2] = Byte(c.b);
            p[3] = Byte(c.a);
        }
    return std::make_shared<Texture>(name, w, h, std::move(rgba));
}

// Cubic ease from 0 at e0 to 1 at e1, flat at both ends, so painted edges show no crease. e0 and
// e1 must differ because their difference is the divisor. Smooth(0, 0.04, 0.01) has t = 0.25 and
// returns 0.0625 * 2.5, about 0.156.
float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

std::shared_ptr<Texture> FloorTexture() {
    auto texture = Paint("demo floor", 256, 256, [](float u, float v) {
        // Two by two tiles of warm stone in two close tones, with soft grooves between them.
        const float tu = std::fmod(u * 2, 1.0f), tv = std::fmod(v * 2, 1.0f);
        // An odd sum of column and row picks the dark tone, which gives a checkerboard: u = 0.75,
        // v = 0.25 is column 1, row 0, so dark.
        const bool dark = (static_cast<int>(u * 2) + static_cast<int>(v * 2)) % 2 == 1;
        // Distance to the nearest border of the current tile, in tile widths. The groove is
        // darkest (0.78) right at the border and gone 0.04 of a tile further in.
        const float edge = std::min({tu, tv, 1 - tu, 1 - tv});
        const float groove = 0.78f + 0.22f * Smooth(0.0f, 0.04f, edge);
        const float k = (dark ? 0.72f : 0.8f) * groove;
        return Color(0.9f * k, 0.84f * k, 0.76f * k, 1);
    });
    // The floor material scales its texture coordinates beyond 1, so the image has to repeat
    // rather than stretch its edge pixels.
    texture->wrapMode = TextureWrapMode::Repeat;
    texture->mipmaps = true;
    return texture;
}

std::shared_ptr<Texture> BackdropTexture() {
    // Eight pixels of width are enough because the colour depends on v alone.
    return Paint("demo backdrop", 8, 256, [](float, float v) {
        const Color bottom(0.98f, 0.74f, 0.55f, 1);
        const Color middle(0.55f, 0.55f, 0.85f, 1);
        const Color top(0.16f, 0.17f, 0.42f, 1);
        // Both blends give exactly the middle colour at v = 0.35, so the gradient has no step
        // there; 0.65 is the rest of the range, so the second blend reaches the top colour at v =
        // 1.
        return v < 0.35f ? Color::Lerp(bottom, middle, v / 0.35f) : Color::Lerp(middle, top, (v - 0.35f) / 0.65f);
    });
}

std::shared_ptr<Texture> SpotTexture() {
    return Paint("demo spot", 128, 128, [](float u, float v) {
        // Distance from the centre, scaled to 1 at the middle of a side and about 1.41 in the
        // corners.
        const float r = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 2;
        // A bell-shaped band peaking at r = 0.8. At r = 0.9 the exponent is -(0.1 * 14)² = -1.96,
        // which leaves about 0.14.
        const float ring = std::exp(-std::pow((r - 0.8f) * 14.0f, 2.0f));
        const float glow = std::max(0.0f, 1 - r) * 0.35f;
        return Color(1, 1, 1, std::clamp(ring * 0.9f + glow, 0.0f, 1.0f));
    });
}

/// A white rounded rectangle with a soft rim, for nine-slice buttons and bars.
std::shared_ptr<Sprite> RoundedSprite() {
    constexpr int kSize = 64;
    constexpr float kRadius = 22;
    auto texture = Paint("demo rounded", kSize, kSize, [](float u, float v) {
        const float x = u * kSize, y = v * kSize;
        // How far the pixel lies outside the inner core that is inset by kRadius on each side. It
        // is 0 within the core's span, so along straight edges just one of dx and dy counts, and
        // in the corners the two together form a circular arc.
        const float dx = std::max({kRadius - x, x - (kSize - kRadius), 0.0f});
        const float dy = std::max({kRadius - y, y - (kSize - kRadius), 0.0f});
        const float d = std::sqrt(dx * dx + dy * dy);
        // Opaque up to 20.5 pixels from the core and clear from 22 on, so the rim fades over 1.5
        // pixels on straight sides and corners alike.
        const float alpha = 1 - Smooth(kRadius - 1.5f, kRadius, d);
        // Lighter towards the top: a hint of a bevel.
        const float shade = 0.86f + 0.14f * v - 0.12f * Smooth(kRadius - 5, kRadius - 1, d);
        return Color(shade, shade, shade, alpha);
    });
    // The 24-pixel borders are wider than the 22-pixel radius, so the curved corners stay whole
    // inside the corner slices and only straight stretches get stretched.
    return std::make_shared<Sprite>("rounded", texture, Rect{0, 0, kSize, kSize}, Vector4(24, 24, 24, 24));
}

std::shared_ptr<Sprite> RingSprite() {
    auto texture = Paint("demo ring", 128, 128, [](float u, float v) {
        const float r = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 2;
        // A rising step times a falling one leaves a band that is solid from 0.66 to 0.94. It ends
        // at 0.98, short of the texture's edge, so the circle isn't cut off.
        const float a = Smooth(0.62f, 0.66f, r) * (1 - Smooth(0.94f, 0.98f, r));
        return Color(1, 1, 1, a);
    });
    return Sprite::FromTexture(texture, "ring");
}

/// A body part: a capsule from a to b with an elliptic section (rx across, rz front to back).
struct Part {
    const char* name;
    // Ends of the axis, not of the shape: the caps reach past them by the larger radius. The
    // coordinates are relative to the doll.
    Vector3 a, b;
    float rx, rz;
    int material;  // 0 skin, 1 cloth
};

// Cylinder wall plus two half spheres, using the mean of the two radii, so it is an estimate for
// flattened sections. The neck, with r = 0.05 and length 0.05, gives 0.0157 + 0.0314 = 0.0471.
// BuildDemoScene needs it only to choose a spacing.
float Area(const Part& p) {
    const float r = (p.rx + p.rz) * 0.5f;
    return 2 * kPi * r * glm::length(p.b - p.a) + 4 * kPi * r * r;
}

/// Ball centres in rings around the part, spaced about `spacing` apart.
std::vector<Vector3> Rings(const Part& part, float spacing) {
    std::vector<Vector3> out;
    const Vector3 axisVector = part.b - part.a;
    const float length = glm::length(axisVector);
    // Hands have equal ends and so no direction; the fallback avoids dividing by zero.
    const Vector3 axis = length > 1e-5f ? axisVector / length : Vector3(0, 1, 0);
    // Section axes: x across the body where possible, z front to back.
    Vector3 u = std::fabs(axis.x) > 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    // Removes the part of u that runs along the axis, so the ring lies square to it. The starting
    // vector switches for parts along x, such as the hips, because x would leave nothing to
    // normalise. There u points up, so rx becomes the vertical radius; for the feet, which lie
    // along z, rz does.
    u = glm::normalize(u - axis * glm::dot(u, axis));
    const Vector3 v = glm::cross(axis, u);
    // The larger radius sets the ball counts and the height of the caps, so a flat section gets
    // its balls slightly closer together rather than further apart.
    const float r = std::max(part.rx, part.rz);
    auto ring = [&](const Vector3& centre, float profile, int index) {
        const float circumference = 2 * kPi * r * profile;
        // At a pole the profile is 0, which would give no balls; the minimum of 1 puts a single
        // ball there.
        const int count = std::max(1, static_cast<int>(std::lround(circumference / spacing)));
        // Odd rings are turned by half a step, so their balls tend to sit over the gaps of the
        // ring before, like bricks.
        const float offset = (index % 2) * 0.5f;
        for (int i = 0; i < count; ++i) {
            const float theta = (i + offset) / count * 2 * kPi;
            out.push_back(centre + (u * (std::cos(theta) * part.rx) + v * (std::sin(theta) * part.rz)) * profile);
        }
    };
    // Runs on through caps and body without a reset, so the half-step stagger also alternates
    // where the sections meet.
    int index = 0;
    // A cap's profile is a quarter circle of length 0.5 * pi * r, divided by the spacing. At least
    // one step keeps pole and equator distinct and the division by capRings valid.
    const int capRings = std::max(1, static_cast<int>(std::lround(0.5f * kPi * r / spacing)));
    for (int i = 0; i <= capRings; ++i) {  // bottom cap, pole first
        const float phi = static_cast<float>(i) / capRings * 0.5f * kPi;
        // phi runs from the pole to the equator: at 0 the centre is a full radius below part.a
        // with no width, at 90 degrees it is part.a itself at full width.
        ring(part.a - axis * (r * std::cos(phi)), std::sin(phi), index++);
    }
    const int bodyRings = static_cast<int>(length / spacing);
    // Leaves out both ends because the cap equators already lie there. A length of 0.36 at spacing
    // 0.05 gives 7 steps and thus 6 rings; a part shorter than one spacing gets none.
    for (int i = 1; i < bodyRings; ++i) ring(part.a + axis * (length * i / bodyRings), 1.0f, index++);
    if (length > 1e-5f)
        for (int i = capRings; i >= 0; --i) {  // top cap, equator first
            const float phi = static_cast<float>(i) / capRings * 0.5f * kPi;
            ring(part.b + axis * (r * std::cos(phi)), std::sin(phi), index++);
        }
    return out;
}

std::vector<Part> DollParts() {
    // Standing mid-field facing the camera, about 1.8 m tall, arms a little out.
    const float z = 0;
    // The order matters for looks: BuildDemoScene numbers balls through this list and derives
    // their tones from the number, so reordering parts recolours the doll.
    return {
        {"Head", {0, 1.6f, z}, {0, 1.68f, z}, 0.105f, 0.11f, 0},
        {"Neck", {0, 1.45f, z}, {0, 1.5f, z}, 0.05f, 0.05f, 0},
        {"Chest", {0, 1.1f, z}, {0, 1.32f, z}, 0.17f, 0.11f, 1},
        {"Hips", {-0.06f, 0.94f, z}, {0.06f, 0.94f, z}, 0.12f, 0.1f, 1},
        {"LeftUpperArm", {-0.24f, 1.38f, z}, {-0.33f, 1.12f, z}, 0.052f, 0.052f, 1},
        {"LeftForearm", {-0.34f, 1.08f, z}, {-0.39f, 0.86f, z}, 0.045f, 0.045f, 0},
        {"LeftHand", {-0.4f, 0.79f, z}, {-0.4f, 0.79f, z}, 0.05f, 0.04f, 0},
        {"RightUpperArm", {0.24f, 1.38f, z}, {0.33f, 1.12f, z}, 0.052f, 0.052f, 1},
        {"RightForearm", {0.34f, 1.08f, z}, {0.39f, 0.86f, z}, 0.045f, 0.045f, 0},
        {"RightHand", {0.4f, 0.79f, z}, {0.4f, 0.79f, z}, 0.05f, 0.04f, 0},
        {"LeftThigh", {-0.1f, 0.86f, z}, {-0.11f, 0.5f, z}, 0.075f, 0.075f, 1},
        {"LeftShin", {-0.11f, 0.46f, z}, {-0.11f, 0.1f, z}, 0.058f, 0.058f, 0},
        {"LeftFoot", {-0.11f, 0.05f, z + 0.02f}, {-0.11f, 0.05f, z - 0.1f}, 0.045f, 0.035f, 1},
        {"RightThigh", {0.1f, 0.86f, z}, {0.11f, 0.5f, z}, 0.075f, 0.075f, 1},
        {"RightShin", {0.11f, 0.46f, z}, {0.11f, 0.1f, z}, 0.058f, 0.058f, 0},
        {"RightFoot", {0.11f, 0.05f, z + 0.02f}, {0.11f, 0.05f, z - 0.1f}, 0.045f, 0.035f, 1},
    };
}

// Position and scale are local to the parent. The material is shared, not copied, so a later
// change to it shows on its other users too.
GameObject* Primitive(const char* name, PrimitiveType type, Transform* parent, const Vector3& position,
                      const Vector3& scale, std::shared_ptr<Material> material) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(position);
    go->transform()->SetLocalScale(scale);
    auto& renderer = go->AddComponent<MeshRenderer>();
    renderer.SetPrimitive(type);
    renderer.SetSharedMaterial(std::move(material));
    return go;
}

// The arena's fixed placement.
constexpr float kDollZ = 3.35f;

}  // namespace

// Hangs the whole scene under one root and returns it. targetBalls is an aim, not a promise: rings
// round their counts, and the number really made ends up in ballCount_.
GameObject* BuildDemoScene(int targetBalls) {
    GameObject* root = GameObject::Create("Demo");
    Transform* rt = root->transform();

    GameObject* cameraObject = GameObject::Create("Main Camera", rt);
    cameraObject->SetTag("MainCamera");
    auto& camera = cameraObject->AddComponent<Camera>();
    camera.fieldOfView = 52;
    camera.nearClipPlane = 0.1f;
    camera.farClipPlane = 60;
    camera.backgroundColor = Color(0.12f, 0.12f, 0.22f, 1);
    // The position has to be set before LookAt, which derives the direction from it.
    cameraObject->transform()->SetPosition({0, 1.75f, -0.6f});
    cameraObject->transform()->LookAt(Vector3(0, 1.0f, kDollZ));

    GameObject* sun = GameObject::Create("Directional Light", rt);
    sun->transform()->SetEulerAngles({48, 24, 0});
    auto& light = sun->AddComponent<Light>();
    light.color = Color(1, 0.95f, 0.86f, 1);
    light.intensity = 1.05f;
    light.shadowStrength = 0.7f;
    // Set through a static accessor, so it isn't tied to the root object as the light is.
    RenderSettings::ambient() = {Color(0.5f, 0.55f, 0.68f, 1), Color(0.36f, 0.3f, 0.26f, 1)};

    auto floorMaterial = Material::Create("Floor", ShaderKind::Lit);
    floorMaterial->mainTexture = FloorTexture();
    // On a floor of 6 by 6.7 this makes one repeat cover 2 units both ways, so the two-by-two
    // tiles come out square, 1 unit wide.
    floorMaterial->mainTextureScale = {3, 3.35f};
    floorMaterial->smoothness = 0.15f;
    // Centred half its thickness below zero, so the top surface lies at y = 0, where the doll
    // stands. It runs from z = 0 to 6.7, where the backdrop is.
    Primitive("Floor", PrimitiveType::Cube, rt, {0, -0.05f, 3.35f}, {6, 0.1f, 6.7f}, floorMaterial);

    auto backdropMaterial = Material::Create("Backdrop", ShaderKind::Unlit);
    backdropMaterial->mainTexture = BackdropTexture();
    backdropMaterial->castShadows = false;
    Primitive("Backdrop", PrimitiveType::Quad, rt, {0, 3.5f, 6.7f}, {16, 9, 1}, backdropMaterial);

    auto spotMaterial = Material::Create("Spot", ShaderKind::Unlit, Color(1, 0.85f, 0.55f, 0.8f));
    spotMaterial->blend = BlendMode::Transparent;
    spotMaterial->mainTexture = SpotTexture();
    spotMaterial->castShadows = false;
    // Lifted slightly above the floor, because two surfaces at the same depth would flicker
    // through each other.
    GameObject* spot = Primitive("Spot", PrimitiveType::Quad, rt, {0, 0.004f, kDollZ}, {1.5f, 1.5f, 1}, spotMaterial);
    spot->transform()->SetLocalEulerAngles({90, 0, 0});

    // The doll: balls in rings along each part, two shared materials, a slight colour
    // variation per ball through the renderer's own colour (instancing is kept).
    auto skin = Material::Create("Skin", ShaderKind::Lit, Color(1.0f, 0.72f, 0.56f, 1));
    skin->smoothness = 0.45f;
    auto cloth = Material::Create("Cloth", ShaderKind::Lit, Color(0.2f, 0.55f, 0.95f, 1));
    cloth->smoothness = 0.35f;
    const std::vector<Part> parts = DollParts();
    float area = 0;
    for (const Part& p : parts) area += Area(p);
    // Gives each ball a square patch of surface: an area of 2 shared by 800 balls gives a spacing
    // of 0.05. The minimum of 16 also guards against zero or negative counts.
    const float spacing = std::sqrt(area / static_cast<float>(std::max(targetBalls, 16)));
    // For a sphere of unit diameter this is 22% more than the spacing, so neighbours overlap and
    // close the gaps.
    const float ballScale = spacing * 1.22f;
    GameObject* doll = GameObject::Create("Doll", rt);
    doll->transform()->SetPosition({0, 0, kDollZ});
    // Added before the balls because the loop below counts them in its ballCount_.
    auto& demo = root->AddComponent<DemoScene>();
    demo.doll_ = doll->transform();
    std::uint32_t hash = 2166136261u;
    for (const Part& part : parts) {
        // Gets no offset of its own, so the doll-relative points from Rings serve directly as
        // local ball positions.
        GameObject* partObject = GameObject::Create(part.name, doll->transform());
        const Color base = part.material == 0 ? skin->color : cloth->color;
        for (const Vector3& p : Rings(part, spacing)) {
            GameObject* ball = GameObject::Create("Ball", partObject->transform());
            ball->transform()->SetLocalPosition(p);
            ball->transform()->SetLocalScale(Vector3(ballScale));
            auto& renderer = ball->AddComponent<MeshRenderer>();
            renderer.SetPrimitive(PrimitiveType::Sphere);
            renderer.SetSharedMaterial(part.material == 0 ? skin : cloth);
            // Mixes in the running ball number; unsigned overflow wraps by definition. With a
            // fixed seed and no random source, the same targetBalls gives the same tones in each
            // run.
            hash = (hash ^ static_cast<std::uint32_t>(demo.ballCount_)) * 16777619u;
            // Maps the hash to a brightness from 0.92 to just under 1.08; a remainder of 500 gives
            // exactly the base colour.
            const float k = 0.92f + 0.16f * static_cast<float>(hash % 1000) / 1000.0f;
            renderer.SetPropertyColor("_Color", Color(base.r * k, base.g * k, base.b * k, 1));
            ++demo.ballCount_;
        }
    }

    // A slash drawn across the doll, fading towards its end.
    GameObject* slash = GameObject::Create("Line", rt);
    auto& line = slash->AddComponent<LineRenderer>();
    auto lineMaterial = Material::Create("Line", ShaderKind::Unlit);
    lineMaterial->blend = BlendMode::Transparent;
    line.SetSharedMaterial(lineMaterial);
    line.startWidth = 0.06f;
    line.endWidth = 0.012f;
    line.startColor = Color(1, 1, 1, 0.95f);
    line.endColor = Color(0.35f, 0.85f, 1, 0.25f);
    std::vector<Vector3> points;
    for (int i = 0; i <= 24; ++i) {
        const float t = i / 24.0f;
        // A straight line from upper left to lower right plus a sine bulge that is zero at both
        // ends. At t = 0.5 the height is 1.55 - 0.375 + 0.18 = 1.355. The z offset keeps it
        // between camera and doll.
        points.push_back({-0.75f + 1.5f * t, 1.55f - 0.75f * t + 0.18f * std::sin(t * kPi), kDollZ - 0.3f});
    }
    line.SetPositions(points);

    // Sparks bursting from the chest now and then.
    GameObject* sparkObject = GameObject::Create("Sparks", rt);
    sparkObject->transform()->SetPosition({0.05f, 1.25f, kDollZ - 0.2f});
    auto& sparks = sparkObject->AddComponent<ParticleSystem>();
    sparks.main.duration = 1.6f;
    sparks.main.loop = true;
    sparks.main.startLifetime = 0.75f;
    sparks.main.startSpeed = MinMax(0.8f, 2.4f);
    sparks.main.startSize = MinMax(0.04f, 0.11f);
    sparks.main.startColor = MinMaxColor(Color(1, 0.9f, 0.35f, 1), Color(1, 0.45f, 0.2f, 1));
    sparks.main.gravityModifier = 0.5f;
    sparks.main.simulationSpace = ParticleSystemSimulationSpace::World;
    // No steady stream: sparks come from the burst below and from Emit in Update.
    sparks.emission.rateOverTime = 0;
    sparks.emission.bursts = {{0.3f, 90, 1, 0.01f}};
    sparks.shape.shapeType = ParticleShapeType::Sphere;
    sparks.shape.radius = 0.06f;
    sparks.colorOverLifetime.enabled = true;
    // Alpha reaches 0 at the end of life, so sparks fade out instead of popping away.
    sparks.colorOverLifetime.color.keys = {
        {0, Color(1, 1, 1, 1)}, {0.6f, Color(1, 0.8f, 0.6f, 0.8f)}, {1, Color(1, 0.4f, 0.2f, 0)}};
    sparks.sizeOverLifetime.enabled = true;
    sparks.sizeOverLifetime.size.keys = {{0, 1}, {1, 0.25f}};
    auto sparkMaterial = Material::Create("Sparks", ShaderKind::Particle);
    sparkMaterial->blend = BlendMode::Additive;
    sparks.material = sparkMaterial;
    // The component keeps plain addresses of the doll and the sparks, so both children must live
    // as long as it uses them.
    demo.sparks_ = &sparks;
    return root;
}

// The smaller ratio wins, so the reference layout fits in both directions: 1080 × 2400 gives
// min(1.5, 1.875) = 1.5.
float DemoScene::UiScale() const {
    return std::min(Screen::width() / 720.0f, Screen::height() / 1280.0f);
}

Rect DemoScene::UiRect(float x, float y, float w, float h) const {
    // Reference layout 720 × 1280, centred horizontally; y above the middle hangs from the top,
    // below it stands on the bottom, so tall and wide screens keep both ends in view.
    const float s = UiScale();
    const float px = Screen::width() * 0.5f + (x - 360.0f) * s;
    // y grows upwards and the rectangle's own y decides its side. On 1080 × 2400 the title at 1100
    // lands at 2400 - 180 * 1.5 = 2130, the button at 120 at 180.
    const float py = y >= 640.0f ? Screen::height() - (1280.0f - y) * s : y * s;
    return {px, py, w * s, h * s};
}

Rect DemoScene::chineseLabelRect() const {
    return UiRect(60, 1100, 600, 110);
}
Rect DemoScene::buttonRect() const {
    return UiRect(210, 120, 300, 110);
}

void DemoScene::OnEnable() {
    // The callback captures this, so the overlay must not outlive the component; OnDisable removes
    // it by the stored handle.
    overlay_ = Renderer::Get().AddOverlay(0, [this](Canvas2D& canvas) { Draw(canvas); });
}

void DemoScene::OnDisable() {
    Renderer::Get().RemoveOverlay(overlay_);
    overlay_ = 0;
}

void DemoScene::Update() {
    time_ += Time::deltaTime();
    // A gentle sway, so the doll looks alive.
    if (doll_) doll_->SetLocalEulerAngles({0, 8.0f * std::sin(time_ * 0.9f), 1.5f * std::sin(time_ * 1.7f)});
    const Rect button = buttonRect();
    // Events are handled in order, so a press and release arriving within one frame still count as
    // a click.
    for (const PointerEvent& e : Input::pointerEvents()) {
        if (e.phase == PointerPhase::Down && button.Contains(e.position)) {
            pressed_ = true;
            pressTime_ = time_;
        } else if (e.phase == PointerPhase::Up) {
            if (pressed_ && button.Contains(e.position)) {
                ++clicks_;
                Haptics::Pulse();
                if (sparks_) {
                    sparks_->Emit(120);
                    sparks_->Play();
                }
            }
            // Cleared wherever the release happens, so sliding off the button before letting go
            // cancels the click.
            pressed_ = false;
        }
    }
}

void DemoScene::Draw(Canvas2D& canvas) {
    // Painted on the first draw and then kept for the rest of the run, since filling these
    // textures pixel by pixel each frame would be wasteful.
    static const std::shared_ptr<Sprite> rounded = RoundedSprite();
    static const std::shared_ptr<Sprite> ring = RingSprite();
    Font& font = *Font::Default();
    const float s = UiScale();
    const Matrix4x4 identity(1);
    TextSettings text;
    text.alignment = TextAnchor::MiddleCenter;
    text.horizontalOverflow = HorizontalWrapMode::Overflow;

    // Draws the text twice, first a dark copy 3 units right and down, then the real one on top.
    // The result passed back is that of the second call, which is what chineseGlyphs_ records.
    auto shadowed = [&](const Rect& r, std::string_view str, int size, const Color& color) {
        TextSettings t = text;
        t.fontSize = static_cast<int>(std::lround(size * s));
        const Rect shadow{r.x + 3 * s, r.y - 3 * s, r.width, r.height};
        canvas.DrawText(identity, shadow, font, str, Color(0.05f, 0.03f, 0.15f, 0.55f), t);
        return canvas.DrawText(identity, r, font, str, color, t);
    };

    // Title.
    chineseGlyphs_ = shadowed(chineseLabelRect(), "布娃娃大作战", 72, Color(1, 0.97f, 0.88f, 1));
    shadowed(UiRect(60, 1040, 600, 60), "Popdoll  ·  ragdoll action", 30, Color(0.9f, 0.92f, 1, 0.95f));

    // Progress bar: a sliced track, a filled bar that breathes, a caption.
    ImageStyle sliced;
    sliced.type = ImageType::Sliced;
    // Halves the 24-pixel borders to 12 layout units, so the two together fit into the 40-unit
    // height of the track.
    sliced.borderScale = 0.5f * s;
    const Rect track = UiRect(110, 960, 500, 40);
    canvas.DrawImage(identity, track, rounded.get(), Color(0.08f, 0.08f, 0.2f, 0.55f), sliced);
    ImageStyle fill;
    fill.type = ImageType::Filled;
    fill.fillMethod = FillMethod::Horizontal;
    // Swings between 0.2 and 0.9, so it stays within the valid 0 to 1.
    fill.fillAmount = 0.55f + 0.35f * std::sin(time_ * 0.8f);
    const Rect bar{track.x + 6 * s, track.y + 6 * s, track.width - 12 * s, track.height - 12 * s};
    canvas.DrawImage(identity, bar, nullptr, Color(1, 0.78f, 0.25f, 0.95f), fill);
    TextSettings small = text;
    small.fontSize = static_cast<int>(std::lround(22 * s));
    canvas.DrawText(identity, track, font, "进度 " + std::to_string(static_cast<int>(fill.fillAmount * 100)) + "%",
                    Color(1, 1, 1, 0.95f), small);

    // Cooldown ring beside the button.
    ImageStyle radial;
    radial.type = ImageType::Filled;
    radial.fillMethod = FillMethod::Radial360;
    radial.fillOrigin = 2;
    // One turn takes two seconds and then starts again from empty: at time 3 the value is 1.5,
    // which wraps to 0.5.
    radial.fillAmount = std::fmod(time_ * 0.5f, 1.0f);
    const Rect ringRect = UiRect(560, 130, 90, 90);
    // The faint full ring goes first, so the bright partial one covers it.
    canvas.DrawImage(identity, ringRect, ring.get(), Color(1, 1, 1, 0.25f));
    canvas.DrawImage(identity, ringRect, ring.get(), Color(0.5f, 1, 0.7f, 0.95f), radial);

    // The button: scales down while pressed.
    const Rect button = buttonRect();
    const Vector3 centre(button.x + button.width * 0.5f, button.y + button.height * 0.5f, 0);
    const float k = pressed_ ? 0.94f : 1.0f;
    // Read from right to left: move the centre to the origin, scale, move back. Without the shifts
    // the button would slide towards the canvas origin as it shrinks. Update tests the unscaled
    // rectangle, so the touch area keeps its size.
    const Matrix4x4 press = glm::translate(Matrix4x4(1), centre) * glm::scale(Matrix4x4(1), Vector3(k, k, 1)) *
                            glm::translate(Matrix4x4(1), -centre);
    // Uses the same press matrix as the button, so the two shrink together, and is drawn first to
    // lie beneath it.
    const Rect shadowRect{button.x, button.y - 6 * s, button.width, button.height};
    canvas.DrawImage(press, shadowRect, rounded.get(), Color(0.3f, 0.1f, 0.05f, 0.45f), sliced);
    canvas.DrawImage(press, button, rounded.get(), pressed_ ? Color(0.9f, 0.42f, 0.12f, 1) : Color(1, 0.55f, 0.18f, 1),
                     sliced);
    TextSettings label = text;
    label.fontSize = static_cast<int>(std::lround(40 * s));
    label.fontStyle = FontStyle::Bold;
    canvas.DrawText(press, button, font, "开始  Start", Color::white(), label);

    small.alignment = TextAnchor::MiddleCenter;
    std::string caption = std::to_string(ballCount_) + " balls · 2 materials";
    // Figures of the frame before: none yet on the first drawn frame.
    if (Renderer::Get().Stats().framesRendered > 0)
        caption += " · " + std::to_string(Renderer::Get().Stats().drawCalls) + " draw calls";
    shadowed(UiRect(60, 40, 600, 40), caption, 22, Color(1, 1, 1, 0.9f));
}

}  // namespace demo
