// Triangle meshes: vertices (position, normal, uv) and 32-bit indices kept on the CPU, uploaded
// into a vertex array when first drawn. The built-in primitives have the sizes game content
// assumes: sphere of radius 0.5, unit cube, capsule and cylinder 2 tall and 0.5 in radius along
// Y, a 1 × 1 quad facing −Z and a 10 × 10 plane facing +Y.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"

namespace engine {

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

struct Vertex {
    Vector3 position{0};
    Vector3 normal{0, 1, 0};
    Vector2 uv{0};
};

struct Bounds {
    Vector3 center{0};
    Vector3 extents{0};  ///< half size on each axis
};

class Mesh {
public:
    Mesh(std::string name, std::vector<Vertex> vertices, std::vector<std::uint32_t> indices);
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    ~Mesh();

    /// The shared built-in mesh of a primitive.
    static std::shared_ptr<Mesh> Builtin(PrimitiveType type);
    /// A Wavefront OBJ file (triangles or polygons; v, vn, vt, f), cached by path. Missing or
    /// unreadable: the built-in cube as a placeholder, and one error line naming the path.
    static std::shared_ptr<Mesh> Load(const std::string& path);
    /// The box that stands in for a mesh that could not be loaded.
    static std::shared_ptr<Mesh> Placeholder();

    const std::string& name() const { return name_; }
    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    std::int64_t triangleCount() const { return static_cast<std::int64_t>(indices_.size() / 3); }
    const Bounds& bounds() const { return bounds_; }
    bool isPlaceholder() const { return placeholder_; }

    /// Bind the vertex array (uploading on first use). Needs a ready render device.
    void Bind();

private:
    std::string name_;
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    Bounds bounds_;
    bool placeholder_ = false;
    unsigned vao_ = 0;
    unsigned vbo_ = 0;
    unsigned ebo_ = 0;
    std::uint32_t generation_ = 0;
};

/// Generators behind Mesh::Builtin (exposed for tools and tests that want other resolutions).
namespace meshgen {
std::shared_ptr<Mesh> Sphere(int segments, int rings, float radius = 0.5f);
std::shared_ptr<Mesh> Capsule(int segments, int ringsPerCap, float radius = 0.5f, float height = 2.0f);
std::shared_ptr<Mesh> Cylinder(int segments, float radius = 0.5f, float height = 2.0f);
std::shared_ptr<Mesh> Cube(float size = 1.0f);
std::shared_ptr<Mesh> Plane(float size = 10.0f, int cells = 10);
std::shared_ptr<Mesh> Quad(float size = 1.0f);
}  // namespace meshgen

}  // namespace engine
