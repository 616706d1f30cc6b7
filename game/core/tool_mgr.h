// Small shared helpers of the weapon, level and window code: sprites from an atlas, colours
// written as RRGGBBAA, points on a circle and a quadratic Bézier path. Pure functions, except
// that the random circle point draws from the shared generator.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "game/core/singleton.h"

namespace engine {
class Image;
}

class ToolMgr : public Singleton<ToolMgr> {
public:
    /// The sprite spriteName of atlas "Atlas/" + atlasName on image (shared through the object
    /// pool), resized to the sprite's pixels when setNativeSize. A sprite the atlas lacks logs
    /// "setsprite is null" and leaves the image without one; a null image is ignored.
    static void SetSprite(engine::Image* image, const std::string& spriteName, const std::string& atlasName,
                          bool setNativeSize);

    /// "FF980BFF" → opaque orange: four hexadecimal bytes red, green, blue, alpha, each over 255.
    /// Anything but exactly eight hexadecimal digits logs an error and gives opaque white.
    static engine::Color HexToColor(std::string_view hex);

    /// A point at radius r from centre, at a whole-degree angle drawn from 0 to 359 with the shared
    /// generator; angle 0 lies straight above the centre (sine goes to x, cosine to y).
    static engine::Vector2 GetRandomCirclePoint(engine::Vector2 centre, float r);
    /// count points at equal angles starting straight above the centre, clockwise; none for count <= 0.
    static std::vector<engine::Vector2> GetCirclePoint(engine::Vector2 centre, float r, int count);

    /// vertexCount points along the quadratic curve start → end bent toward middle, at
    /// t = 0, 1/N, … (N−2)/N, and then the end point itself. Callers pass a count above zero
    /// (a count of zero or less gives just the end point).
    static std::vector<engine::Vector3> Bezier(engine::Vector3 start, engine::Vector3 middle, engine::Vector3 end,
                                               float vertexCount);
    /// The quadratic Bézier point (1−t)²·start + 2(1−t)t·middle + t²·end.
    static engine::Vector3 GetPoint(engine::Vector3 start, engine::Vector3 middle, engine::Vector3 end, float t);
};
