// Mesh storage, upload into a vertex array and the OBJ reader.
#include "engine/render/mesh.h"

#include <epoxy/gl.h>

#include <array>
#include <cstddef>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>
#include <unordered_map>

#include "engine/base/log.h"
#include "engine/render/device.h"
#include "engine/render/shader.h"

namespace engine {

// Mesh data stays in CPU arrays, from which the bounding box is measured once at construction.
// Bind copies those arrays into GL buffers the first time and stamps them with the device
// generation; later binds reuse the buffers while that stamp matches, and the destructor tests the
// same stamp before deleting them. Load looks in a path cache first, then hands the file to
// ParseObj, which builds its Mesh through this same constructor. A failed load ends in the shared
// Placeholder, so callers of Load get a drawable mesh either way.
Mesh::Mesh(std::string name, std::vector<Vertex> vertices, std::vector<std::uint32_t> indices)
    : name_(std::move(name)), vertices_(std::move(vertices)), indices_(std::move(indices)) {
    // With no vertices there is no first position to start from, so the bounds stay at zero size
    // around the origin.
    if (vertices_.empty()) return;
    Vector3 lo = vertices_.front().position;
    Vector3 hi = lo;
    for (const Vertex& v : vertices_) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    // An x range of -1 to 3 gives centre 1 and half size 2.
    bounds_.center = (lo + hi) * 0.5f;
    bounds_.extents = (hi - lo) * 0.5f;
}

// GL names mean something only to the device generation that created them, so after a change of
// generation they are dropped rather than deleted. A mesh that was never bound has vao_ 0 and
// makes no GL call. The ready check matters for meshes held by the function-level statics below,
// which live until program exit.
Mesh::~Mesh() {
    if (vao_ && generation_ == render::Device::generation() && render::Device::ready()) {
        glDeleteVertexArrays(1, &vao_);
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ebo_);
    }
}

void Mesh::Bind() {
    if (vao_ && generation_ == render::Device::generation()) {
        glBindVertexArray(vao_);
        return;
    }
    // Reached on first use or after a generation change; names from an older generation are simply
    // overwritten.
    generation_ = render::Device::generation();
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STATIC_DRAW);
    // The element buffer binding is recorded in the vertex array, so this has to happen while vao_
    // is bound. That is why the early return above needs only glBindVertexArray.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint32_t)),
                 indices_.data(), GL_STATIC_DRAW);
    using render::kAttrNormal;
    using render::kAttrPosition;
    using render::kAttrUv;
    glEnableVertexAttribArray(kAttrPosition);
    // The pointer call captures whichever buffer is bound to GL_ARRAY_BUFFER at that moment, so
    // vbo_ must be bound before it. Offsets and stride come from Vertex, but the component counts
    // and GL_FLOAT are written by hand and must follow any change to its fields.
    glVertexAttribPointer(kAttrPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(kAttrNormal);
    glVertexAttribPointer(kAttrNormal, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(kAttrUv);
    glVertexAttribPointer(kAttrUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
}

// The enum value is the array index, so the list must keep the order of PrimitiveType: Cylinder is
// 2 and picks the third entry. All six are built on the first call and shared afterwards.
std::shared_ptr<Mesh> Mesh::Builtin(PrimitiveType type) {
    // Resolutions: a doll carries thousands of spheres, so the sphere is modest but still round
    // at the size balls take on a phone screen.
    static const std::array<std::shared_ptr<Mesh>, 6> meshes = {
        meshgen::Sphere(20, 14), meshgen::Capsule(20, 6), meshgen::Cylinder(24),
        meshgen::Cube(),         meshgen::Plane(),        meshgen::Quad(),
    };
    return meshes[static_cast<std::size_t>(type)];
}

namespace {

// Returns null with error filled in when a face names a missing position or when no triangle
// results. Lines with other tags are skipped.
std::shared_ptr<Mesh> ParseObj(const std::string& path, std::istream& in, std::string& error) {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    // Maps each position/uv/normal triple to its vertex, so corners that agree in all three share
    // one vertex, while a uv or normal seam splits it.
    std::map<std::tuple<int, int, int>, std::uint32_t> known;
    bool anyNormal = false;
    std::string line;
    int lineNumber = 0;
    // OBJ counts from 1, and negative numbers count back from the latest entry: with 8 entries, 3
    // becomes 2 and -1 becomes 7. A 0 becomes -1, which the position check rejects.
    auto index = [](int i, std::size_t count) { return i < 0 ? static_cast<int>(count) + i : i - 1; };
    while (std::getline(in, line)) {
        ++lineNumber;
        std::istringstream words(line);
        std::string tag;
        words >> tag;
        // OBJ files are right-handed; mirroring X brings them into our left-handed world with
        // their winding then facing the right way.
        if (tag == "v") {
            Vector3 p;
            words >> p.x >> p.y >> p.z;
            positions.push_back({-p.x, p.y, p.z});
        } else if (tag == "vn") {
            Vector3 n;
            words >> n.x >> n.y >> n.z;
            normals.push_back({-n.x, n.y, n.z});
        } else if (tag == "vt") {
            Vector2 t;
            words >> t.x >> t.y;
            uvs.push_back(t);
        } else if (tag == "f") {
            std::vector<std::uint32_t> face;
            std::string corner;
            while (words >> corner) {
                int vi = 0, ti = 0, ni = 0;
                char* end = nullptr;
                // strtol leaves end on the first character it did not use, which steers the
                // parsing: "5/2/3" fills all three, "5//3" leaves ti at 0, and "5" stops at the
                // terminator.
                vi = static_cast<int>(std::strtol(corner.c_str(), &end, 10));
                if (*end == '/') {
                    ++end;
                    if (*end != '/') ti = static_cast<int>(std::strtol(end, &end, 10));
                    if (*end == '/') ni = static_cast<int>(std::strtol(end + 1, &end, 10));
                }
                const int p = index(vi, positions.size());
                if (p < 0 || p >= static_cast<int>(positions.size())) {
                    error = "line " + std::to_string(lineNumber) + ": vertex index out of range";
                    return nullptr;
                }
                // Zero means the corner did not give this part. A uv or normal index outside its
                // list is tolerated, and the vertex keeps its default for it.
                const int t = ti ? index(ti, uvs.size()) : -1;
                const int n = ni ? index(ni, normals.size()) : -1;
                const auto key = std::make_tuple(p, t, n);
                auto it = known.find(key);
                if (it == known.end()) {
                    Vertex v;
                    v.position = positions[p];
                    if (t >= 0 && t < static_cast<int>(uvs.size())) v.uv = uvs[t];
                    if (n >= 0 && n < static_cast<int>(normals.size())) {
                        v.normal = normals[n];
                        anyNormal = true;
                    }
                    it = known.emplace(key, static_cast<std::uint32_t>(vertices.size())).first;
                    vertices.push_back(v);
                }
                face.push_back(it->second);
            }
            // Fans the polygon around its first corner: corners 0 1 2 3 become 0 1 2 and 0 2 3.
            // Fewer than three corners add nothing.
            for (std::size_t i = 2; i < face.size(); ++i) {
                indices.push_back(face[0]);
                indices.push_back(face[i - 1]);
                indices.push_back(face[i]);
            }
        }
    }
    if (indices.empty()) {
        error = "no faces";
        return nullptr;
    }
    if (!anyNormal) {
        // Smooth normals from the faces when the file has none.
        for (Vertex& v : vertices) v.normal = Vector3(0);
        // The cross product's length is twice the triangle's area, so larger faces pull the shared
        // normal harder.
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            Vertex& a = vertices[indices[i]];
            Vertex& b = vertices[indices[i + 1]];
            Vertex& c = vertices[indices[i + 2]];
            // Front faces run clockwise here, so the outward normal is the negated cross product.
            const Vector3 n = -glm::cross(b.position - a.position, c.position - a.position);
            a.normal += n;
            b.normal += n;
            c.normal += n;
        }
        // A zero sum cannot be normalized, so such a vertex points up instead.
        for (Vertex& v : vertices) v.normal = glm::length(v.normal) > 0 ? glm::normalize(v.normal) : Vector3(0, 1, 0);
    }
    return std::make_shared<Mesh>(path, std::move(vertices), std::move(indices));
}

}  // namespace

// Built separately from the cube in Builtin, so setting the flag does not mark ordinary cubes as
// placeholders.
std::shared_ptr<Mesh> Mesh::Placeholder() {
    static const std::shared_ptr<Mesh> placeholder = [] {
        auto box = meshgen::Cube();
        box->placeholder_ = true;
        return box;
    }();
    return placeholder;
}

std::shared_ptr<Mesh> Mesh::Load(const std::string& path) {
    static std::unordered_map<std::string, std::shared_ptr<Mesh>> cache;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::shared_ptr<Mesh> mesh;
    std::ifstream in(path);
    std::string error = "cannot open the file";
    if (in) mesh = ParseObj(path, in, error);
    if (!mesh) {
        Log::Error("mesh {} could not be loaded ({}); showing a box in its place", path, error);
        mesh = Placeholder();
    }
    // Failures are cached too: a bad path is logged once and the file is not tried again.
    cache.emplace(path, mesh);
    return mesh;
}

}  // namespace engine
