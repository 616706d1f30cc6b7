// Geometry of the 2D primitives and their batched drawing.
#include "engine/render/canvas2d.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/device.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

// Turns images, text and ready-made triangles into one list of vertices in screen pixels, plus a
// list of commands naming the vertex range, texture and clip of each draw. Begin() empties the
// lists, the Draw calls append through Batch(), and End() uploads the vertices once, issues a GL
// call per non-empty command and empties the lists again. Corners are transformed on the CPU, so
// shapes with different matrices can share a draw call. Commands hold raw texture pointers that
// End() binds, so textures must stay alive until then.
constexpr float kPi = 3.14159265358979f;

// Shrinks one side of rect to the sprite's aspect and shares out the spare length by the pivot. A
// square sprite in a 200 by 100 rectangle becomes 100 by 100, and pivot.x = 0.5 moves it 50 to the
// right. With no sprite or a size that is not positive the rectangle comes back unchanged, which
// also keeps zero out of the divisions.
Rect FitAspect(const Rect& rect, const Sprite* sprite) {
    if (!sprite || sprite->rect.width <= 0 || sprite->rect.height <= 0 || rect.width <= 0 || rect.height <= 0)
        return rect;
    const float spriteAspect = sprite->rect.width / sprite->rect.height;
    const float rectAspect = rect.width / rect.height;
    Rect out = rect;
    if (spriteAspect > rectAspect) {
        out.height = rect.width / spriteAspect;
        out.y += (rect.height - out.height) * (sprite->pivot.y);
    } else {
        out.width = rect.height * spriteAspect;
        out.x += (rect.width - out.width) * (sprite->pivot.x);
    }
    return out;
}

/// Where the ray from centre at angle (radians) leaves the rectangle.
Vector2 RayToRectEdge(const Rect& r, const Vector2& centre, float angle) {
    const Vector2 d(std::cos(angle), std::sin(angle));
    // t is the distance along the unit direction to the nearest side it faces. From (0.5, 0.5) at
    // 45 degrees in the unit square both sides are about 0.707 away, which gives the corner (1,
    // 1).
    float t = 1e30f;
    // Sides nearly parallel to the ray are skipped. In floats the cosine of 90 degrees is a tiny
    // negative number, not 0; for a centre on the left side that would give t = 0 and collapse the
    // point onto the centre.
    if (d.x > 1e-6f) t = std::min(t, (r.x + r.width - centre.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (r.x - centre.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (r.y + r.height - centre.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (r.y - centre.y) / d.y);
    if (t > 1e29f) t = 0;
    return centre + d * std::max(t, 0.0f);
}

}  // namespace

Canvas2D::Canvas2D() = default;
Canvas2D::~Canvas2D() = default;

// Leaves drawCalls_ alone, so drawCalls() still answers for the previous End() while a new frame
// is collected.
void Canvas2D::Begin(int width, int height) {
    width_ = width;
    height_ = height;
    vertices_.clear();
    commands_.clear();
    clips_.clear();
}

// Clips go too, so a PushClip without its PopClip cannot reach into the next frame. End() finishes
// through here, which is why triangleCount() reads 0 after drawing.
void Canvas2D::Discard() {
    vertices_.clear();
    commands_.clear();
    clips_.clear();
}

// Null becomes the shared white texture before batches are compared, so plain shapes drawn in a
// row join one command.
Texture* Canvas2D::Current(Texture* texture) {
    return texture ? texture : Texture::White().get();
}

// Looks at the last command only, which keeps call order: textures A, A, B, A give three commands,
// not two. The caller must append its vertices straight away and add their number to count,
// because first is fixed here as the current end of vertices_. The pointer leads into commands_
// and goes stale when another command is pushed.
Canvas2D::Command* Canvas2D::Batch(Texture* texture) {
    texture = Current(texture);
    const bool clipped = !clips_.empty();
    const Rect clip = clipped ? clips_.back() : Rect{};
    if (clipped && (clip.width <= 0 || clip.height <= 0)) return nullptr;
    if (commands_.empty() || commands_.back().texture != texture || commands_.back().clipped != clipped ||
        (clipped && (commands_.back().clip.x != clip.x || commands_.back().clip.y != clip.y ||
                     commands_.back().clip.width != clip.width || commands_.back().clip.height != clip.height))) {
        commands_.push_back({texture, vertices_.size(), 0, clipped, clip});
    }
    return &commands_.back();
}

void Canvas2D::Emit(const Vector2* positions, const Vector2* uvs, int count, const Color& color, Texture* texture,
                    const Matrix4x4& toScreen) {
    Command* command = Batch(texture);
    if (!command) return;
    const Vector4 c = color.ToVec4();
    for (int i = 0; i < count; ++i) {
        // Only x and y of the result are used; there is no division by w, so toScreen must be
        // affine.
        const Vector4 p = toScreen * Vector4(positions[i], 0, 1);
        vertices_.push_back({Vector3(p.x, p.y, 0), uvs[i], c});
    }
    command->count += static_cast<std::size_t>(count);
}

// count must be a multiple of three: later shapes may join the same command, and a leftover vertex
// would shift how theirs are grouped into triangles.
void Canvas2D::DrawTriangles(const render::ColorVertex* vertices, std::size_t count, Texture* texture) {
    Command* command = Batch(texture);
    if (!command) return;
    vertices_.insert(vertices_.end(), vertices, vertices + count);
    command->count += count;
}

void Canvas2D::Triangle(const Vector2& a, const Vector2& b, const Vector2& c, const Vector2& ua, const Vector2& ub,
                        const Vector2& uc, const Color& color, Texture* texture, const Matrix4x4& toScreen) {
    const Vector2 p[3] = {a, b, c};
    const Vector2 u[3] = {ua, ub, uc};
    Emit(p, u, 3, color, texture, toScreen);
}

void Canvas2D::Quad(const Rect& r, const Vector2& uv0, const Vector2& uv1, const Color& color, Texture* texture,
                    const Matrix4x4& toScreen) {
    // Only a size of exactly zero is dropped. A negative size still draws, mirrored, since End()
    // turns culling off.
    if (r.width == 0 || r.height == 0) return;
    const Vector2 p[6] = {{r.x, r.y},
                          {r.x + r.width, r.y},
                          {r.x + r.width, r.y + r.height},
                          {r.x, r.y},
                          {r.x + r.width, r.y + r.height},
                          {r.x, r.y + r.height}};
    const Vector2 u[6] = {uv0, {uv1.x, uv0.y}, uv1, uv0, uv1, {uv0.x, uv1.y}};
    Emit(p, u, 6, color, texture, toScreen);
}

void Canvas2D::DrawQuad(const Vector2 (&corners)[4], const Vector2 (&uvs)[4], const Color& color, Texture* texture) {
    // Splits the quad along the diagonal from corner 0 to corner 2. The corners are already
    // pixels, hence the identity matrix.
    const Vector2 p[6] = {corners[0], corners[1], corners[2], corners[0], corners[2], corners[3]};
    const Vector2 u[6] = {uvs[0], uvs[1], uvs[2], uvs[0], uvs[2], uvs[3]};
    Emit(p, u, 6, color, texture, Matrix4x4(1));
}

void Canvas2D::DrawImage(const Matrix4x4& toScreen, const Rect& rect, const Sprite* sprite, const Color& color,
                         const ImageStyle& style) {
    if (color.a <= 0) return;
    Texture* texture = sprite ? sprite->texture.get() : nullptr;
    switch (style.type) {
        case ImageType::Sliced:
            // Without a border there is nothing to slice, so the sprite falls through to the plain
            // quad at the end. A tiled image without a sprite does the same.
            if (sprite && sprite->border != Vector4(0)) {
                Sliced(rect, *sprite, color, style, toScreen);
                return;
            }
            break;
        case ImageType::Tiled:
            if (sprite) {
                Tiled(rect, *sprite, color, style, toScreen);
                return;
            }
            break;
        case ImageType::Filled:
            Filled(style.preserveAspect ? FitAspect(rect, sprite) : rect, sprite, color, style, toScreen);
            return;
        case ImageType::Simple:
            break;
    }
    // Sliced and tiled images that fall through to here ignore preserveAspect and fill the whole
    // rectangle.
    const Rect r = style.preserveAspect && style.type == ImageType::Simple ? FitAspect(rect, sprite) : rect;
    const Vector2 uv0 = sprite ? sprite->Uv(0, 0) : Vector2(0);
    const Vector2 uv1 = sprite ? sprite->Uv(1, 1) : Vector2(1);
    Quad(r, uv0, uv1, color, texture, toScreen);
}

void Canvas2D::Sliced(const Rect& rect, const Sprite& sprite, const Color& color, const ImageStyle& style,
                      const Matrix4x4& toScreen) {
    // Border sizes in rectangle units; shrunk together when the rectangle is smaller than them.
    float left = sprite.border.x * style.borderScale;
    float bottom = sprite.border.y * style.borderScale;
    float right = sprite.border.z * style.borderScale;
    float top = sprite.border.w * style.borderScale;
    // Borders of 10 and 10 in a width of 15 get k = 15 / 20 = 0.75, so both become 7.5 and the
    // middle column has no width left. Without this the columns would overlap.
    if (left + right > rect.width && left + right > 0) {
        const float k = rect.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > rect.height && bottom + top > 0) {
        const float k = rect.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const float xs[4] = {rect.x, rect.x + left, rect.x + rect.width - right, rect.x + rect.width};
    const float ys[4] = {rect.y, rect.y + bottom, rect.y + rect.height - top, rect.y + rect.height};
    const float w = sprite.rect.width, h = sprite.rect.height;
    // Texture cuts use the unscaled border, so a shrunken border still shows its whole part of the
    // sprite. A border of 16 in a sprite 64 wide cuts at 0.25 and 0.75.
    const float us[4] = {0, sprite.border.x / w, 1 - sprite.border.z / w, 1};
    const float vs[4] = {0, sprite.border.y / h, 1 - sprite.border.w / h, 1};
    Texture* texture = sprite.texture.get();
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !style.fillCenter) continue;
            const Rect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            Quad(cell, sprite.Uv(us[i], vs[j]), sprite.Uv(us[i + 1], vs[j + 1]), color, texture, toScreen);
        }
}

void Canvas2D::Tiled(const Rect& rect, const Sprite& sprite, const Color& color, const ImageStyle& style,
                     const Matrix4x4& toScreen) {
    // A tile is at least one unit a side, which keeps the steps of the loops below above zero.
    const float tileW = std::max(sprite.rect.width * style.borderScale, 1.0f);
    const float tileH = std::max(sprite.rect.height * style.borderScale, 1.0f);
    // Far more tiles than a screen can show means a mistaken scale; one stretched quad is enough.
    if (rect.width / tileW * rect.height / tileH > 4096) {
        Quad(rect, sprite.Uv(0, 0), sprite.Uv(1, 1), color, sprite.texture.get(), toScreen);
        return;
    }
    // Tiles start at the lower left. The small tolerance stops rounding in the running sum from
    // adding a sliver of a tile at the far edge.
    for (float y = rect.y; y < rect.y + rect.height - 1e-3f; y += tileH)
        for (float x = rect.x; x < rect.x + rect.width - 1e-3f; x += tileW) {
            const float w = std::min(tileW, rect.x + rect.width - x);
            const float h = std::min(tileH, rect.y + rect.height - y);
            // Tiles cut off by the edge show only the matching part of the sprite. In a width of
            // 100 with tiles of 32 the last one starts at 96, is 4 wide and ends at u = 4 / 32 =
            // 0.125.
            Quad({x, y, w, h}, sprite.Uv(0, 0), sprite.Uv(w / tileW, h / tileH), color, sprite.texture.get(), toScreen);
        }
}

void Canvas2D::Filled(const Rect& rect, const Sprite* sprite, const Color& color, const ImageStyle& style,
                      const Matrix4x4& toScreen) {
    const float amount = std::clamp(style.fillAmount, 0.0f, 1.0f);
    if (amount <= 0) return;
    Texture* texture = sprite ? sprite->texture.get() : nullptr;
    // Texture position is taken from the place in the full rectangle, so a partial fill uncovers
    // the image instead of squeezing it.
    auto uvAt = [&](const Vector2& p) {
        const float fx = rect.width != 0 ? (p.x - rect.x) / rect.width : 0;
        const float fy = rect.height != 0 ? (p.y - rect.y) / rect.height : 0;
        return sprite ? sprite->Uv(fx, fy) : Vector2(fx, fy);
    };
    if (style.fillMethod == FillMethod::Horizontal || style.fillMethod == FillMethod::Vertical) {
        Rect r = rect;
        if (style.fillMethod == FillMethod::Horizontal) {
            // An amount of 0.25 on a width of 200 leaves 50; origin 1 then shifts it by 150 so it
            // grows from the right. Origins other than 1 count as 0 here.
            r.width = rect.width * amount;
            if (style.fillOrigin == 1) r.x = rect.x + rect.width - r.width;
        } else {
            r.height = rect.height * amount;
            if (style.fillOrigin == 1) r.y = rect.y + rect.height - r.height;
        }
        Quad(r, uvAt({r.x, r.y}), uvAt({r.x + r.width, r.y + r.height}), color, texture, toScreen);
        return;
    }
    // Radial fills: a fan from the centre sweeping from the start angle, with the corners as extra
    // fan points so the edge follows the rectangle. Angles are taken in the unit square, so a
    // fill amount is the same share of any rectangle (half of a 90-degree fill ends on the
    // diagonal).
    const Rect unit{0, 0, 1, 1};
    Vector2 centre(0.5f, 0.5f);
    float low = 0;  // the arc covered at amount 1 runs from low to low + span (counter-clockwise)
    float span = 2 * kPi;
    // Wraps an origin outside 0..3 into range, negatives included: -1 becomes 3. It indexes the
    // tables below.
    const int origin = ((style.fillOrigin % 4) + 4) % 4;
    if (style.fillMethod == FillMethod::Radial90) {
        const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        // Start of the quarter circle that points into the square from each corner: 0 to 90
        // degrees from the bottom left, 270 to 360 from the top left, and so on.
        const float lows[4] = {0, 1.5f * kPi, kPi, 0.5f * kPi};
        centre = corners[origin];
        low = lows[origin];
        span = 0.5f * kPi;
    } else if (style.fillMethod == FillMethod::Radial180) {
        const Vector2 edges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        const float lows[4] = {0, 1.5f * kPi, kPi, 0.5f * kPi};
        centre = edges[origin];
        low = lows[origin];
        span = kPi;
    } else {
        const float starts[4] = {1.5f * kPi, 0, 0.5f * kPi, kPi};
        low = starts[origin];
    }
    // Clockwise runs from the arc's counter-clockwise end downwards (for the full circle both
    // ends are the start direction).
    const float from = style.fillClockwise ? (style.fillMethod == FillMethod::Radial360 ? low : low + span) : low;
    // Signed, negative for clockwise. It is not zero, since an amount of 0 has returned above, and
    // the divisions below rely on that.
    const float sweep = (style.fillClockwise ? -1.0f : 1.0f) * span * amount;
    std::vector<float> angles = {from};
    std::vector<float> inner;
    for (const Vector2& corner : {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)}) {
        // The corner a quarter fill turns around has no direction from itself.
        if (corner == centre) continue;
        const float angle = std::atan2(corner.y - centre.y, corner.x - centre.x);
        // Express each corner as an offset along the sweep from `from`.
        for (int turn = -2; turn <= 2; ++turn) {
            // atan2 answers within -pi..pi, but a counter-clockwise full circle from straight down
            // runs from 1.5 pi to 3.5 pi. Whole turns are tried until the corner lands inside the
            // sweep.
            const float a = angle + turn * 2 * kPi;
            const float t = (a - from) / sweep;
            // Corners at either end of the sweep are left out; they would add triangles without
            // area. A full clockwise circle from straight down finds its four corners at t =
            // 0.125, 0.375, 0.625 and 0.875.
            if (t > 1e-4f && t < 1 - 1e-4f) inner.push_back(a);
        }
    }
    // Dividing by the signed sweep orders the corners along the direction of travel, clockwise or
    // not.
    std::sort(inner.begin(), inner.end(), [&](float a, float b) { return (a - from) / sweep < (b - from) / sweep; });
    angles.insert(angles.end(), inner.begin(), inner.end());
    angles.push_back(from + sweep);
    auto place = [&](const Vector2& u) { return Vector2(rect.x + u.x * rect.width, rect.y + u.y * rect.height); };
    auto uvOf = [&](const Vector2& u) { return sprite ? sprite->Uv(u.x, u.y) : u; };
    // No corner lies strictly between two neighbouring angles, so the straight outer edge of each
    // triangle stays on the rectangle's border.
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        const Vector2 a = RayToRectEdge(unit, centre, angles[i]);
        const Vector2 b = RayToRectEdge(unit, centre, angles[i + 1]);
        Triangle(place(centre), place(a), place(b), uvOf(centre), uvOf(a), uvOf(b), color, texture, toScreen);
    }
}

int Canvas2D::DrawText(const Matrix4x4& toScreen, const Rect& rect, Font& font, std::string_view utf8,
                       const Color& color, TextSettings settings) {
    if (color.a <= 0 || utf8.empty()) return 0;
    // Pixels per rectangle unit along the rectangle's x axis.
    const float scale = std::sqrt(toScreen[0][0] * toScreen[0][0] + toScreen[0][1] * toScreen[0][1]);
    settings.pixelScale = scale > 1e-4f ? scale : 1.0f;
    const TextLayout layout = font.Layout(utf8, rect, settings);
    for (const GlyphQuad& q : layout.quads) {
        // A colour from a rich-text tag replaces the text colour but keeps its opacity, so fading
        // a label fades its tagged parts too.
        const Color c = q.hasColor ? Color(q.color.r, q.color.g, q.color.b, q.color.a * color.a) : color;
        Quad(q.rect, q.uv0, q.uv1, c, font.Page(q.page), toScreen);
    }
    return static_cast<int>(layout.quads.size());
}

void Canvas2D::PushClip(const Rect& screenRect) {
    Rect r = screenRect;
    if (!clips_.empty()) {
        const Rect& outer = clips_.back();
        // Clips are stored already intersected, so Batch() needs just the top one. {80, 80, 50,
        // 50} inside {0, 0, 100, 100} becomes {80, 80, 20, 20}; clips that do not meet get size 0,
        // and nothing is collected under them.
        const float x0 = std::max(r.x, outer.x);
        const float y0 = std::max(r.y, outer.y);
        const float x1 = std::min(r.x + r.width, outer.x + outer.width);
        const float y1 = std::min(r.y + r.height, outer.y + outer.height);
        r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    clips_.push_back(r);
}

void Canvas2D::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
}

void Canvas2D::End() {
    // Reset before the early returns, so a frame that could not be drawn reports 0 calls.
    drawCalls_ = 0;
    if (vertices_.empty() || !render::Device::ready()) {
        Discard();
        return;
    }
    render::ShaderProgram* program = Renderer::Get().colorProgram();
    if (!program) {
        Discard();
        return;
    }
    // Created on first real use, because only here is a ready device certain.
    if (!stream_) stream_ = std::make_unique<render::ColorVertexStream>();
    stream_->Upload(vertices_.data(), vertices_.size());
    glViewport(0, 0, width_, height_);
    program->Use();
    // Maps pixels to clip space with the origin at the lower left: x = 0 goes to -1 and x = width_
    // to 1.
    program->Set("uViewProj",
                 glm::ortho(0.0f, static_cast<float>(width_), 0.0f, static_cast<float>(height_), -1.0f, 1.0f));
    program->Set("uColor", Vector4(1));
    program->Set("uMainTex", 0);
    // With the depth test off, later commands cover earlier ones, which is why their order
    // matters. Culling is off so that mirrored shapes show.
    render::Device::SetDepth(false, false);
    render::Device::SetCullBack(false);
    render::Device::SetBlend(render::BlendMode::Transparent);
    for (const Command& command : commands_) {
        // DrawTriangles with a count of 0 can leave a command without vertices.
        if (command.count == 0) continue;
        if (command.clipped) {
            // Rounds outwards so that partly covered pixels stay visible: x = 10.4 with width 20.2
            // ends at 30.6 and gives pixels 10 to 31, a width of 21.
            const int x0 = static_cast<int>(std::floor(command.clip.x));
            const int y0 = static_cast<int>(std::floor(command.clip.y));
            const int x1 = static_cast<int>(std::ceil(command.clip.x + command.clip.width));
            const int y1 = static_cast<int>(std::ceil(command.clip.y + command.clip.height));
            render::Device::SetScissor(true, x0, y0, x1 - x0, y1 - y0);
        } else {
            render::Device::SetScissor(false);
        }
        command.texture->Bind(0);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(command.first), static_cast<GLsizei>(command.count));
        render::Device::CountDraw(static_cast<std::int64_t>(command.count / 3), 1);
        ++drawCalls_;
    }
    // Scissoring would otherwise also cut whatever is drawn after the canvas.
    render::Device::SetScissor(false);
    glBindVertexArray(0);
    Discard();
}

}  // namespace engine
