// The 2D primitives as the UI draws them: filled images colour the share of their rectangle
// their fill amount says, starting where their origin says; nine-slice corners keep their size;
// tint and opacity reach the pixels; clipping cuts.
#include "engine/render/canvas2d.h"

#include <gtest/gtest.h>

#include "render_fixture.h"

namespace render_test {
namespace {

using namespace engine;

const Rect kRect{100, 200, 200, 160};

/// Draw one image over black and read the frame back.
std::vector<std::uint8_t> DrawImage(const Sprite* sprite, const Color& color, const ImageStyle& style,
                                    const Rect& rect = kRect) {
    const int overlay = Renderer::Get().AddOverlay(
        0, [&](Canvas2D& canvas) { canvas.DrawImage(Matrix4x4(1), rect, sprite, color, style); });
    auto pixels = GlTest::Draw();
    Renderer::Get().RemoveOverlay(overlay);
    return pixels;
}

struct Coverage {
    double share = 0;      ///< lit pixels over the rectangle's pixels
    double centroidX = 0;  ///< mean position of lit pixels, as a fraction of the rectangle
    double centroidY = 0;
    int outside = 0;  ///< lit pixels outside the rectangle
};

Coverage Measure(const std::vector<std::uint8_t>& pixels, const Rect& rect = kRect) {
    Coverage c;
    int lit = 0, inside = 0;
    for (int y = 0; y < Screen::height(); ++y)
        for (int x = 0; x < Screen::width(); ++x) {
            const bool on = PixelAt(pixels, Screen::width(), x, y).g > 128;
            const bool in = x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
            if (in) ++inside;
            if (!on) continue;
            if (!in) {
                ++c.outside;
                continue;
            }
            ++lit;
            c.centroidX += (x + 0.5 - rect.x) / rect.width;
            c.centroidY += (y + 0.5 - rect.y) / rect.height;
        }
    c.share = static_cast<double>(lit) / inside;
    if (lit) {
        c.centroidX /= lit;
        c.centroidY /= lit;
    }
    return c;
}

struct FillCase {
    const char* name;
    FillMethod method;
    int origin;
    bool clockwise;
    double centroidX, centroidY;  ///< where the filled half sits
};

class FilledImage : public GlTest, public testing::WithParamInterface<FillCase> {};

TEST_P(FilledImage, HalfFillColoursHalfTheRectangleOnTheOriginsSide) {
    const FillCase& fill = GetParam();
    ImageStyle style;
    style.type = ImageType::Filled;
    style.fillMethod = fill.method;
    style.fillOrigin = fill.origin;
    style.fillClockwise = fill.clockwise;
    style.fillAmount = 0.5f;
    const Coverage c = Measure(DrawImage(nullptr, Color::white(), style));
    EXPECT_NEAR(c.share, 0.5, 0.01);
    EXPECT_EQ(c.outside, 0);
    EXPECT_NEAR(c.centroidX, fill.centroidX, 0.03);
    EXPECT_NEAR(c.centroidY, fill.centroidY, 0.03);

    style.fillAmount = 1.0f;
    EXPECT_NEAR(Measure(DrawImage(nullptr, Color::white(), style)).share, 1.0, 0.005);
    style.fillAmount = 0.0f;
    EXPECT_EQ(Measure(DrawImage(nullptr, Color::white(), style)).share, 0.0);
}

// Halves of a rectangle have their centroid at 0.25 or 0.75 across; a radial half of a 360 fill
// is a side, of a 90 fill the triangle beside one diagonal (centroid at 1/3 and 2/3).
INSTANTIATE_TEST_SUITE_P(
    Methods, FilledImage,
    testing::Values(FillCase{"HorizontalFromLeft", FillMethod::Horizontal, 0, true, 0.25, 0.5},
                    FillCase{"HorizontalFromRight", FillMethod::Horizontal, 1, true, 0.75, 0.5},
                    FillCase{"VerticalFromBottom", FillMethod::Vertical, 0, true, 0.5, 0.25},
                    FillCase{"VerticalFromTop", FillMethod::Vertical, 1, true, 0.5, 0.75},
                    FillCase{"Radial360FromBottomClockwise", FillMethod::Radial360, 0, true, 0.25, 0.5},
                    FillCase{"Radial360FromBottomAnticlockwise", FillMethod::Radial360, 0, false, 0.75, 0.5},
                    FillCase{"Radial360FromTopClockwise", FillMethod::Radial360, 2, true, 0.75, 0.5},
                    FillCase{"Radial180FromBottomClockwise", FillMethod::Radial180, 0, true, 0.25, 0.5},
                    FillCase{"Radial90FromBottomLeftClockwise", FillMethod::Radial90, 0, true, 1.0 / 3, 2.0 / 3}),
    [](const testing::TestParamInfo<FillCase>& param) { return param.param.name; });

TEST_F(GlTest, TintAndOpacityReachThePixels) {
    const auto pixels = DrawImage(nullptr, Color(0.2f, 1.0f, 0.6f, 0.5f), ImageStyle{});
    const Rgba p = PixelAt(pixels, Screen::width(), 200, 280);
    // Half opacity over black.
    EXPECT_NEAR(p.r, 0.2 * 0.5 * 255, 3);
    EXPECT_NEAR(p.g, 0.5 * 255, 3);
    EXPECT_NEAR(p.b, 0.6 * 0.5 * 255, 3);
}

TEST_F(GlTest, NineSliceCornersKeepTheirSizeWhileTheMiddleStretches) {
    // A 32 × 32 sprite with 8-texel borders: the border ring green, the middle black.
    std::vector<std::uint8_t> rgba(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool border = x < 8 || y < 8 || x >= 24 || y >= 24;
            std::uint8_t* p = &rgba[(y * 32 + x) * 4];
            p[0] = 0;
            p[1] = border ? 255 : 0;
            p[2] = 0;
            p[3] = 255;
        }
    auto texture = std::make_shared<Texture>("frame", 32, 32, std::move(rgba));
    texture->filterMode = FilterMode::Point;
    const Sprite sprite("frame", texture, Rect{0, 0, 32, 32}, Vector4(8, 8, 8, 8));
    ImageStyle style;
    style.type = ImageType::Sliced;
    const auto pixels = DrawImage(&sprite, Color::white(), style);
    auto green = [&](int x, int y) { return PixelAt(pixels, Screen::width(), x, y).g > 128; };
    // The border stays 8 pixels wide on a 200 × 160 rectangle...
    EXPECT_TRUE(green(100 + 3, 200 + 80));
    EXPECT_TRUE(green(100 + 7, 200 + 80));
    EXPECT_FALSE(green(100 + 9, 200 + 80));
    EXPECT_TRUE(green(200, 200 + 160 - 4));
    EXPECT_FALSE(green(200, 200 + 160 - 10));
    // ...and the middle is the sprite's black middle, stretched.
    EXPECT_FALSE(green(200, 280));
    const Coverage c = Measure(pixels);
    EXPECT_NEAR(c.share, (200.0 * 160 - 184.0 * 144) / (200.0 * 160), 0.01);
}

TEST_F(GlTest, ClipRectanglesCutAndNest) {
    const int overlay = Renderer::Get().AddOverlay(0, [](Canvas2D& canvas) {
        canvas.PushClip({150, 0, 100, 1000});
        canvas.PushClip({0, 250, 1000, 50});
        canvas.DrawImage(Matrix4x4(1), kRect, nullptr, Color::white());
        canvas.PopClip();
        canvas.PopClip();
    });
    const Coverage c = Measure(Draw(), Rect{150, 250, 100, 50});
    Renderer::Get().RemoveOverlay(overlay);
    EXPECT_NEAR(c.share, 1.0, 0.001);
    EXPECT_EQ(c.outside, 0);
}

}  // namespace
}  // namespace render_test
