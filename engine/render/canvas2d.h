// The 2D primitives the UI draws with: images (simple, nine-slice, tiled and filled
// horizontally, vertically or radially), tinted and with opacity, and text. Coordinates are
// screen pixels with the origin at the lower left; each call takes a matrix from its own
// rectangle's space to the screen, so rotated and scaled widgets draw correctly. Calls are
// batched by texture and clip rectangle and drawn in call order at End().
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/render/font.h"
#include "engine/render/sprite.h"
#include "engine/render/vertex_buffer.h"

namespace engine {

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

/// Fill origins. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial90: the corner
/// 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right. Radial180: the edge 0 bottom, 1 left,
/// 2 top, 3 right. Radial360: the start direction 0 down, 1 right, 2 up, 3 left.
struct ImageStyle {
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1.0f;  ///< 0..1
    bool fillClockwise = true;
    bool fillCenter = true;       ///< nine-slice: draw the middle
    float borderScale = 1.0f;     ///< rectangle units per border texel (nine-slice, tiled)
    bool preserveAspect = false;  ///< simple and filled: fit the sprite's aspect inside the rectangle
};

class Canvas2D {
public:
    Canvas2D();
    ~Canvas2D();

    /// Start collecting for a target of width × height pixels.
    void Begin(int width, int height);
    /// Draw everything collected, in order (needs a ready renderer).
    void End();
    /// Forget what was collected without drawing (no GL needed).
    void Discard();

    /// An image in rect (in the space that toScreen maps to pixels). A null sprite draws a plain
    /// rectangle of the colour.
    void DrawImage(const Matrix4x4& toScreen, const Rect& rect, const Sprite* sprite, const Color& color,
                   const ImageStyle& style = {});
    /// Text laid out in rect. Glyphs are rasterised for the matrix's scale. Returns the number of
    /// glyph quads drawn.
    int DrawText(const Matrix4x4& toScreen, const Rect& rect, Font& font, std::string_view utf8, const Color& color,
                 TextSettings settings);
    /// One textured triangle fan/quad primitive: four corners counter-clockwise from lower left.
    void DrawQuad(const Vector2 (&corners)[4], const Vector2 (&uvs)[4], const Color& color, Texture* texture);
    /// Triangles already in screen pixels, three vertices each, every vertex with its own
    /// colour (the developer overlay hands its draw lists over so). A null texture is plain white.
    void DrawTriangles(const render::ColorVertex* vertices, std::size_t count, Texture* texture);

    /// Clip everything drawn until PopClip to a screen rectangle (nested clips intersect).
    void PushClip(const Rect& screenRect);
    void PopClip();

    int width() const { return width_; }
    int height() const { return height_; }
    /// Draw calls issued by the last End().
    int drawCalls() const { return drawCalls_; }
    /// Triangles collected since Begin().
    std::size_t triangleCount() const { return vertices_.size() / 3; }

private:
    struct Command {
        Texture* texture;
        std::size_t first;
        std::size_t count;
        bool clipped;
        Rect clip;
    };
    /// The command that collects the next vertices (a new one when the texture or clip changes);
    /// null while the clip is empty.
    Command* Batch(Texture* texture);
    void Emit(const Vector2* positions, const Vector2* uvs, int count, const Color& color, Texture* texture,
              const Matrix4x4& toScreen);
    void Triangle(const Vector2& a, const Vector2& b, const Vector2& c, const Vector2& ua, const Vector2& ub,
                  const Vector2& uc, const Color& color, Texture* texture, const Matrix4x4& toScreen);
    void Quad(const Rect& r, const Vector2& uv0, const Vector2& uv1, const Color& color, Texture* texture,
              const Matrix4x4& toScreen);
    void Sliced(const Rect& rect, const Sprite& sprite, const Color& color, const ImageStyle& style,
                const Matrix4x4& toScreen);
    void Tiled(const Rect& rect, const Sprite& sprite, const Color& color, const ImageStyle& style,
               const Matrix4x4& toScreen);
    void Filled(const Rect& rect, const Sprite* sprite, const Color& color, const ImageStyle& style,
                const Matrix4x4& toScreen);
    Texture* Current(Texture* texture);

    int width_ = 0;
    int height_ = 0;
    std::vector<render::ColorVertex> vertices_;
    std::vector<Command> commands_;
    std::vector<Rect> clips_;
    int drawCalls_ = 0;
    std::unique_ptr<render::ColorVertexStream> stream_;
};

}  // namespace engine
