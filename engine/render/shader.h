// A linked GLSL ES 3.00 program. Build() compiles both stages; a stage that fails logs the
// driver's own message with the program's name, so a broken shader is a start-up error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/base/math.h"

namespace engine::render {

class ShaderProgram {
public:
    ShaderProgram() = default;
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;
    ~ShaderProgram();

    /// Compile and link. On failure: one error line "shader NAME: STAGE failed: DRIVER LOG", the
    /// message kept in error(), and false.
    bool Build(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource);
    bool valid() const;
    const std::string& error() const { return error_; }
    const std::string& name() const { return name_; }

    void Use() const;
    /// Uniform location, -1 when the program has no such (active) uniform.
    int Location(const char* uniform);

    void Set(const char* uniform, int value);
    void Set(const char* uniform, float value);
    void Set(const char* uniform, const Vector2& value);
    void Set(const char* uniform, const Vector3& value);
    void Set(const char* uniform, const Vector4& value);
    void Set(const char* uniform, const Color& value) { Set(uniform, value.ToVec4()); }
    void Set(const char* uniform, const Matrix4x4& value);

private:
    void Release();

    std::string name_;
    std::string error_;
    unsigned program_ = 0;
    std::uint32_t generation_ = 0;
    std::unordered_map<std::string, int> locations_;
};

/// The built-in programs' sources (GLSL ES 3.00).
namespace shaders {
// Fragment sources are bodies: a program is kFragmentHeader + the pieces it needs + its body.
extern const char* const kFragmentHeader;
extern const char* const kShading;  ///< ShadowFactor() and Shade(): the light model
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kSphereVertex;
extern const char* const kSphereHit;  ///< HitSphere(): the ray-traced ball of an impostor
extern const char* const kSphereFragment;
extern const char* const kSphereDepthFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kParticleVertex;
extern const char* const kColorVertex;
extern const char* const kColorFragment;
}  // namespace shaders

// Vertex attribute slots shared by the meshes and the programs.
enum AttributeSlot : unsigned {
    kAttrPosition = 0,
    kAttrNormal = 1,
    kAttrUv = 2,
    kAttrModel0 = 3,  // four columns of the instance's model matrix: 3..6
    kAttrInstanceColor = 7,
    kAttrColor = 8,  // per-vertex colour of the plain vertex format
};

}  // namespace engine::render
