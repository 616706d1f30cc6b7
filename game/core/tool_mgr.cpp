// Sprite assignment, colour parsing, circle points and Bézier paths.
#include "game/core/tool_mgr.h"

#include <cmath>
#include <string>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "game/core/object_pool.h"

namespace {

// Gives 0 to 15 for a digit in either case and -1 for any other character, which HexToColor uses
// to reject the text.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Angles run clockwise from straight up: around (0, 0) with r = 2, 90 degrees gives about (2, 0).
engine::Vector2 PointAt(engine::Vector2 centre, float r, float degrees) {
    const float a = glm::radians(degrees);
    return {centre.x + r * std::sin(a), centre.y + r * std::cos(a)};
}

}  // namespace

void ToolMgr::SetSprite(engine::Image* image, const std::string& spriteName, const std::string& atlasName,
                        bool setNativeSize) {
    if (!image) return;
    std::shared_ptr<engine::Sprite> sprite =
        ObjectPool::Instance().GetObj<engine::Sprite>("Atlas/" + atlasName, spriteName);
    // There is no return here: the null sprite is still assigned below, so the image does not keep
    // showing its former one.
    if (!sprite) engine::Log::ErrorOnce("setsprite is null");
    image->SetSprite(std::move(sprite));
    if (setNativeSize) image->SetNativeSize();
}

engine::Color ToolMgr::HexToColor(std::string_view hex) {
    float channels[4] = {};
    bool ok = hex.size() == 8;
    // ok is already false for a wrong length, so the loop cannot index past the text, and the
    // first bad pair ends it.
    for (int k = 0; ok && k < 4; ++k) {
        const int high = HexDigit(hex[2 * k]);
        const int low = HexDigit(hex[2 * k + 1]);
        ok = high >= 0 && low >= 0;
        // "98" gives 9 * 16 + 8 = 152, and 152 / 255 is about 0.6. A bad digit also passes through
        // here, but its result is dropped below.
        channels[k] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    if (!ok) {
        engine::Log::Error("HexToColor: \"" + std::string(hex) +
                           "\" is not eight hexadecimal digits RRGGBBAA; using white");
        return engine::Color::white();
    }
    return {channels[0], channels[1], channels[2], channels[3]};
}

engine::Vector2 ToolMgr::GetRandomCirclePoint(engine::Vector2 centre, float r) {
    return PointAt(centre, r, static_cast<float>(engine::Random::Range(0, 360)));
}

std::vector<engine::Vector2> ToolMgr::GetCirclePoint(engine::Vector2 centre, float r, int count) {
    std::vector<engine::Vector2> points;
    if (count <= 0) return points;
    points.reserve(static_cast<std::size_t>(count));
    // A count of 4 gives a step of 90 and the angles 0, 90, 180 and 270; 360 would repeat the
    // first point. The test above keeps zero out of this division.
    const float step = 360.0f / static_cast<float>(count);
    for (int k = 0; k < count; ++k) points.push_back(PointAt(centre, r, static_cast<float>(k) * step));
    return points;
}

std::vector<engine::Vector3> ToolMgr::Bezier(engine::Vector3 start, engine::Vector3 middle, engine::Vector3 end,
                                             float vertexCount) {
    std::vector<engine::Vector3> points;
    // With vertexCount 4, t takes 0, 0.25, 0.5 and 0.75; the point at 0.75 then gives way to the
    // end point, so four remain.
    for (int i = 0; static_cast<float>(i) < vertexCount; ++i)
        points.push_back(GetPoint(start, middle, end, static_cast<float>(i) / vertexCount));
    // The last step stops short of t = 1; the path always ends exactly on the end point.
    if (!points.empty()) points.pop_back();
    points.push_back(end);
    return points;
}

engine::Vector3 ToolMgr::GetPoint(engine::Vector3 start, engine::Vector3 middle, engine::Vector3 end, float t) {
    const float u = 1 - t;
    // The three weights add up to 1 for every t; at t = 0.5 they are 0.25, 0.5 and 0.25.
    return u * u * start + 2 * u * t * middle + t * t * end;
}
