// The built-in primitives. The world is left-handed as the game's content assumes (+X right, +Y
// up, +Z forward into the screen), so a triangle faces the viewer when it runs clockwise seen
// from its front; OrientFaces makes every generated triangle agree with its vertex normals.
#include <cmath>

#include "engine/render/mesh.h"

namespace engine::meshgen {
namespace {

// Generates the primitive shapes as vertex and index lists computed from their dimensions. Each
// generator fills positions, outward normals and uvs, then lists triangles through Grid or by hand
// without caring about their winding. Both lists then go to Finish, which settles the winding from
// the normals and builds the Mesh, so normals must be right before that call. Round shapes repeat
// their first column of vertices at the end, letting u run to 1 instead of jumping back to 0.
constexpr float kPi = 3.14159265358979f;

// Takes index triples and flips those whose cross product points along the summed vertex normals.
// For the unit quad's first triangle the cross product is (0, 0, 1) and the normals sum to (0, 0,
// -3); the dot product is -3, so its order stays.
std::shared_ptr<Mesh> Finish(std::string name, std::vector<Vertex> vertices, std::vector<std::uint32_t> indices) {
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vertex& a = vertices[indices[i]];
        const Vertex& b = vertices[indices[i + 1]];
        const Vertex& c = vertices[indices[i + 2]];
        const Vector3 facing = glm::cross(b.position - a.position, c.position - a.position);
        const Vector3 normal = a.normal + b.normal + c.normal;
        // Triangles collapsed to a point or line, as at a sphere's top pole, give a dot product of
        // zero and are left alone.
        if (glm::dot(facing, normal) > 0) std::swap(indices[i + 1], indices[i + 2]);
    }
    return std::make_shared<Mesh>(std::move(name), std::move(vertices), std::move(indices));
}

// Expects rows of columns + 1 vertices stored one after another from index first, with one row
// more than the number of cell rows.
void Grid(std::vector<std::uint32_t>& indices, std::uint32_t first, int columns, int rows) {
    const int stride = columns + 1;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // With 20 columns and first 0, cell r = 1, c = 2 has stride 21 and corners a = 23, b =
            // 24, d = 44, e = 45. Its two triangles share the edge from b to d.
            const std::uint32_t a = first + r * stride + c;
            const std::uint32_t b = a + 1;
            const std::uint32_t d = a + stride;
            const std::uint32_t e = d + 1;
            indices.insert(indices.end(), {a, d, b, b, d, e});
        }
}

}  // namespace

// Both counts are divisors and must be above zero. Sphere(20, 14) makes 15 rows of 21 vertices,
// 315 in all, and 560 triangles.
std::shared_ptr<Mesh> Sphere(int segments, int rings, float radius) {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    for (int r = 0; r <= rings; ++r) {
        const float v = static_cast<float>(r) / rings;
        const float theta = v * kPi;  // from the north pole
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / segments;
            const float phi = u * 2 * kPi;
            const Vector3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            // The unit direction n serves as the normal and, scaled, as the position. Flipping v
            // puts 1 at the top pole.
            vertices.push_back({n * radius, n, {u, 1 - v}});
        }
    }
    Grid(indices, 0, segments, rings);
    return Finish("Sphere", std::move(vertices), std::move(indices));
}

std::shared_ptr<Mesh> Capsule(int segments, int ringsPerCap, float radius, float height) {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    // Half the length of the straight part: 0.5 for the default sizes. A height below twice the
    // radius gives 0, leaving a plain sphere.
    const float half = std::max(height * 0.5f - radius, 0.0f);
    const int rings = ringsPerCap * 2 + 1;  // the middle ring pair forms the straight part
    for (int r = 0; r <= rings; ++r) {
        // Rings 0..ringsPerCap are the top cap, the rest the bottom one.
        const bool top = r <= ringsPerCap;
        // The equator is emitted twice, once at +half and once at -half, and the band between the
        // copies is the straight wall. With 6 rings per cap, rows 6 and 7 both map to capRing 6, a
        // quarter turn from the pole, and the last row, 13, maps to 12.
        const int capRing = top ? r : r - 1;
        const float theta = static_cast<float>(capRing) / (ringsPerCap * 2) * kPi;
        const float yOffset = top ? half : -half;
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / segments;
            const float phi = u * 2 * kPi;
            const Vector3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            const Vector3 p = n * radius + Vector3(0, yOffset, 0);
            // Measuring v by height rather than by ring keeps the texture even along the wall,
            // where one band spans the whole straight part.
            vertices.push_back({p, n, {u, (p.y + height * 0.5f) / height}});
        }
    }
    Grid(indices, 0, segments, rings);
    return Finish("Capsule", std::move(vertices), std::move(indices));
}

std::shared_ptr<Mesh> Cylinder(int segments, float radius, float height) {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    const float half = height * 0.5f;
    for (int ring = 0; ring <= 1; ++ring)
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / segments;
            const float phi = u * 2 * kPi;
            const Vector3 n(std::cos(phi), 0, std::sin(phi));
            // Ring 0 is the top edge. These normals are horizontal, so the caps below need
            // vertices of their own for the rim to shade as a hard edge.
            vertices.push_back({n * radius + Vector3(0, ring ? -half : half, 0), n, {u, ring ? 0.0f : 1.0f}});
        }
    Grid(indices, 0, segments, 1);
    for (int cap = 0; cap <= 1; ++cap) {
        const float y = cap ? -half : half;
        const Vector3 n(0, cap ? -1 : 1, 0);
        // Must be read before the push, while the size still equals the index the centre is about
        // to get.
        const auto centre = static_cast<std::uint32_t>(vertices.size());
        vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
        for (int s = 0; s <= segments; ++s) {
            const float phi = static_cast<float>(s) / segments * 2 * kPi;
            const Vector3 d(std::cos(phi), 0, std::sin(phi));
            vertices.push_back({d * radius + Vector3(0, y, 0), n, {0.5f + d.x * 0.5f, 0.5f + d.z * 0.5f}});
        }
        // The last triangle ends on centre + 1 + segments, the repeated rim vertex, so no
        // wrap-around is needed.
        for (int s = 0; s < segments; ++s) indices.insert(indices.end(), {centre, centre + 1 + s, centre + 2 + s});
    }
    return Finish("Cylinder", std::move(vertices), std::move(indices));
}

// Each face has four vertices of its own, 24 in total, because shared corners could not hold three
// flat normals.
std::shared_ptr<Mesh> Cube(float size) {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    const float h = size * 0.5f;
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& n : normals) {
        // Two axes spanning the face.
        const Vector3 a = std::fabs(n.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        // For n = +X, a is +Y and b becomes +Z, so corner (-1, -1) lands at (1, -1, -1) times h.
        const Vector3 b = glm::cross(n, a);
        const auto first = static_cast<std::uint32_t>(vertices.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners)
            vertices.push_back({(n + a * c[0] + b * c[1]) * h, n, {(c[0] + 1) * 0.5f, (c[1] + 1) * 0.5f}});
        indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    return Finish("Cube", std::move(vertices), std::move(indices));
}

// Ten cells a side need 11 by 11 vertices. Subtracting 0.5 centres the plane on the origin, so u =
// 0 lies at x = -5 when size is 10.
std::shared_ptr<Mesh> Plane(float size, int cells) {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    for (int r = 0; r <= cells; ++r)
        for (int c = 0; c <= cells; ++c) {
            const float u = static_cast<float>(c) / cells;
            const float v = static_cast<float>(r) / cells;
            vertices.push_back({{(u - 0.5f) * size, 0, (v - 0.5f) * size}, {0, 1, 0}, {u, v}});
        }
    Grid(indices, 0, cells, cells);
    return Finish("Plane", std::move(vertices), std::move(indices));
}

std::shared_ptr<Mesh> Quad(float size) {
    const float h = size * 0.5f;
    const Vector3 n(0, 0, -1);
    std::vector<Vertex> vertices = {
        {{-h, -h, 0}, n, {0, 0}}, {{h, -h, 0}, n, {1, 0}}, {{h, h, 0}, n, {1, 1}}, {{-h, h, 0}, n, {0, 1}}};
    // This order is already clockwise seen from -Z, so Finish leaves it unchanged.
    return Finish("Quad", std::move(vertices), {0, 1, 2, 0, 2, 3});
}

}  // namespace engine::meshgen
