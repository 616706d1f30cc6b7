// A front view in orthographic projection: x to the right (the doll's left side, as a viewer facing
// it sees), y up. Balls are sorted far to near and composited with straight alpha at four times the
// final size, then box-filtered down, which gives smooth edges without any GPU.
#include "tools/assetgen/doll_picture.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "tools/assetgen/atlas_pack.h"

namespace assetgen {
namespace {

// Canvas pixels per final pixel along each axis, so 16 samples are averaged into one.
constexpr int kSuper = 4;

// Starts fully transparent. Blend doesn't check its coordinates, so callers must clamp x and y to
// the canvas first.
struct Canvas {
    int w, h;
    std::vector<float> px;  // straight-alpha RGBA
    Canvas(int width, int height) : w(width), h(height), px(static_cast<std::size_t>(width) * height * 4, 0.0f) {}

    // Source-over with straight alpha.
    void Blend(int x, int y, float r, float g, float b, float a) {
        if (a <= 0) return;
        float* d = &px[(static_cast<std::size_t>(y) * w + x) * 4];
        const float outA = a + d[3] * (1 - a);
        if (outA <= 0) return;
        // k is what still shows of the old pixel. Straight alpha needs the division by outA: 0.5
        // over 0.5 gives outA 0.75 and k 0.25, so the new colour weighs two thirds. The early
        // return above keeps outA from being zero here.
        const float k = d[3] * (1 - a);
        d[0] = (r * a + d[0] * k) / outA;
        d[1] = (g * a + d[1] * k) / outA;
        d[2] = (b * a + d[2] * k) / outA;
        d[3] = outA;
    }
};

// x, y and r are in canvas pixels with y down; z stays in metres and serves only for sorting and
// depth shading.
struct Projected {
    double x, y, r, z;
    Rgb8 colour;
};

}  // namespace

double PictureFrame(const std::vector<const DollModel*>& models) {
    // Heights count from the floor at 0, so an empty list gives 0. RenderDollPicture divides by
    // the frame height, so a caller must not pass that 0 on; DollSprite's minimum prevents it.
    double top = 0;
    for (const DollModel* m : models)
        for (const auto& part : m->parts)
            for (const DollBall& b : part) top = std::max(top, b.position.y + b.radius);
    return top * 1.06;
}

RgbaImage RenderDollPicture(const DollModel& model, int size, double frameMetres) {
    const int W = size * kSuper;
    Canvas canvas(W, W);
    // Canvas pixels per metre. A 160 pixel picture is 640 wide here, so a 2 metre frame gives 320
    // per metre, with the floor line at 624.
    const double ppm = W / frameMetres;
    const double bottom = W - 0.025 * W;  // the floor line

    std::vector<Projected> balls;
    double zMin = 1e9, zMax = -1e9;
    for (const auto& part : model.parts) {
        for (const DollBall& b : part) {
            const Rgb8 c = model.colours[static_cast<std::size_t>(b.colour)];
            balls.push_back(
                {W / 2.0 + b.position.x * ppm, bottom - b.position.y * ppm, b.radius * ppm, b.position.z, c});
            zMin = std::min(zMin, b.position.z);
            zMax = std::max(zMax, b.position.z);
        }
    }
    // Far to near (the camera looks along +z); ties keep their order.
    std::stable_sort(balls.begin(), balls.end(), [](const Projected& a, const Projected& b) { return a.z > b.z; });

    // Soft shadow on the floor.
    {
        const double rx = 0.36 * ppm, ry = 0.055 * ppm;
        for (int y = std::max(0, static_cast<int>(bottom - ry)); y < std::min(W, static_cast<int>(bottom + ry) + 1);
             ++y)
            for (int x = std::max(0, static_cast<int>(W / 2 - rx)); x < std::min(W, static_cast<int>(W / 2 + rx) + 1);
                 ++x) {
                const double dx = (x + 0.5 - W / 2.0) / rx, dy = (y + 0.5 - bottom) / ry;
                const double d = dx * dx + dy * dy;
                // Darkest in the middle at alpha 0.3, 0.075 where d is 0.5, and nothing at the
                // rim. It is drawn before the balls so that they cover it.
                if (d < 1) canvas.Blend(x, y, 0.08f, 0.06f, 0.12f, static_cast<float>(0.3 * (1 - d) * (1 - d)));
            }
    }

    // Visits the pixels round one ball, clamped to the canvas, and hands shade the offset from the
    // centre in radii plus the coverage.
    auto disc = [&](const Projected& b, double radius, auto&& shade) {
        const int x0 = std::max(0, static_cast<int>(std::floor(b.x - radius - 1)));
        const int x1 = std::min(W - 1, static_cast<int>(std::ceil(b.x + radius + 1)));
        const int y0 = std::max(0, static_cast<int>(std::floor(b.y - radius - 1)));
        const int y1 = std::min(W - 1, static_cast<int>(std::ceil(b.y + radius + 1)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const double dx = x + 0.5 - b.x, dy = y + 0.5 - b.y;
                const double dist = std::sqrt(dx * dx + dy * dy);
                // Coverage falls from 1 to 0 across one pixel at the rim: a pixel centre exactly
                // on the circle gets 0.5.
                const double cover = std::clamp(radius - dist + 0.5, 0.0, 1.0);
                if (cover > 0) shade(x, y, dx / radius, dy / radius, static_cast<float>(cover));
            }
    };

    // The outline: every ball a little larger in a dark ink first, so only the silhouette keeps it.
    const double outline = 1.4 * kSuper;
    for (const Projected& b : balls)
        disc(b, b.r + outline,
             [&](int x, int y, double, double, float a) { canvas.Blend(x, y, 0.13f, 0.1f, 0.16f, a); });

    const dvec3 light = glm::normalize(dvec3(-0.45, 0.7, -0.55));
    // Halfway between the light and the direction to the viewer, which is -z; the highlight peaks
    // where the normal points this way.
    const dvec3 half = glm::normalize(light + dvec3(0, 0, -1));
    for (const Projected& b : balls) {
        // 0 for the nearest ball and 1 for the farthest, which is dimmed by 18%. The test avoids
        // dividing by zero when all balls share one depth.
        const double depth = zMax > zMin ? (b.z - zMin) / (zMax - zMin) : 0;
        const double far = 1.0 - 0.18 * depth;
        disc(b, b.r, [&](int x, int y, double nx, double ny, float a) {
            // Antialiased rim pixels can lie slightly outside the radius, so the square is capped
            // at 1 to keep the root below real.
            const double l2 = std::min(1.0, nx * nx + ny * ny);
            // Rebuilds the sphere's normal from the flat offset. y is negated because canvas rows
            // run downwards, and z is negative because the visible half faces the viewer.
            const dvec3 n(nx, -ny, -std::sqrt(1 - l2));
            const double diffuse = std::max(0.0, glm::dot(n, light));
            const double spec = std::pow(std::max(0.0, glm::dot(n, half)), 28) * 0.32;
            const double edge = 0.8 + 0.2 * -n.z;
            const double k = (0.46 + 0.66 * diffuse) * edge * far;
            auto ch = [&](std::uint8_t c) { return static_cast<float>(std::min(1.0, c / 255.0 * k + spec)); };
            canvas.Blend(x, y, ch(b.colour.r), ch(b.colour.g), ch(b.colour.b), a);
        });
    }

    // Box filter down to the final size.
    RgbaImage out(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < kSuper; ++j)
                for (int i = 0; i < kSuper; ++i) {
                    const float* p = &canvas.px[(static_cast<std::size_t>(y * kSuper + j) * W + x * kSuper + i) * 4];
                    // Colours are weighted by alpha before averaging. Otherwise the black of empty
                    // pixels would darken the silhouette's edge.
                    sum[0] += p[0] * p[3];
                    sum[1] += p[1] * p[3];
                    sum[2] += p[2] * p[3];
                    sum[3] += p[3];
                }
            std::uint8_t* d = out.At(x, y);
            const double a = sum[3] / (kSuper * kSuper);
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<std::uint8_t>(
                    std::lround(std::clamp(sum[3] > 0 ? sum[c] / sum[3] : 0.0, 0.0, 1.0) * 255));
            d[3] = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0, 1.0) * 255));
        }
    return out;
}

namespace {

AtlasSprite DollSprite(const DollModel& m) {
    // Normal dolls share one scale; a boss or a tall hat fills the whole frame instead.
    const double normal = 2.0;
    AtlasSprite s;
    s.name = DollName(m.design.code);
    // A doll up to about 1.88 metres tall fits the 2 metre frame with its 6% margin. One of 2.5
    // metres gets a frame of 2.65 and so is drawn at a smaller scale.
    s.image = RenderDollPicture(m, kDollPictureSize, std::max(normal, PictureFrame({&m})));
    return s;
}

}  // namespace

void WriteDollAtlas(const std::filesystem::path& stem, const std::vector<const DollModel*>& models) {
    std::vector<AtlasSprite> sprites;
    sprites.reserve(models.size());
    for (const DollModel* m : models) sprites.push_back(DollSprite(*m));
    WriteAtlas(stem, PackAtlas(std::move(sprites)));
}

void WriteOneDollAtlas(const std::filesystem::path& stem, const DollModel& model) {
    // Goes through the same DollSprite as the full atlas, so both pictures stay identical.
    WriteAtlas(stem, PackAtlas({DollSprite(model)}));
}

}  // namespace assetgen
