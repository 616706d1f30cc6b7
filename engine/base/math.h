// Math types of the engine (GLM underneath) and the Euler-angle convention of the game:
// angles in degrees, applied Z then X then Y (rotation = Ry · Rx · Rz), read back in [0, 360).
#pragma once

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

/// Linear RGBA, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color magenta() { return {1, 0, 1, 1}; }

    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;
    Vector4 ToVec4() const { return {r, g, b, a}; }
    static Color Lerp(const Color& a, const Color& b, float t);
};

struct Ray {
    Vector3 origin{0};
    Vector3 direction{0, 0, 1};  ///< unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

namespace math {

constexpr float kDeg2Rad = 0.017453292519943295f;
constexpr float kRad2Deg = 57.29577951308232f;

/// Rotation for Euler angles in degrees (Z first, then X, then Y).
Quaternion Euler(const Vector3& degrees);
inline Quaternion Euler(float x, float y, float z) {
    return Euler(Vector3(x, y, z));
}
/// Euler angles in degrees of a rotation, each in [0, 360). At pitch ±90° the roll is folded into yaw.
Vector3 EulerAngles(const Quaternion& q);
/// Angle in degrees into [0, 360).
float Repeat360(float degrees);
/// Shortest signed difference b − a in degrees, in (−180, 180].
float DeltaAngle(float a, float b);
/// Rotation that looks along forward with the given up (forward is +Z).
Quaternion LookRotation(const Vector3& forward, const Vector3& up = {0, 1, 0});
/// Angle in degrees between two rotations.
float Angle(const Quaternion& a, const Quaternion& b);

float Clamp01(float v);
float Lerp(float a, float b, float t);
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * Clamp01(t);
}
float MoveTowards(float current, float target, float maxDelta);
inline bool Approximately(float a, float b) {
    return std::fabs(a - b) < 1e-5f * std::fmax(1.0f, std::fmax(std::fabs(a), std::fabs(b)));
}

}  // namespace math
}  // namespace engine
