// Built-in meshes: the sizes content assumes, and every triangle facing outward in our
// left-handed world (a flipped winding would cull the outside away). OBJ files come in mirrored
// from their right-handed convention with their faces still outward.
#include "engine/render/mesh.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace render_test {
namespace {

using namespace engine;

/// Triangles whose front (clockwise seen from outside) looks towards an inside point.
int InwardTriangles(const Mesh& mesh, const Vector3& inside) {
    int inward = 0;
    const auto& v = mesh.vertices();
    const auto& i = mesh.indices();
    for (std::size_t t = 0; t + 2 < i.size(); t += 3) {
        const Vector3 a = v[i[t]].position, b = v[i[t + 1]].position, c = v[i[t + 2]].position;
        const Vector3 front = -glm::cross(b - a, c - a);
        if (glm::length(front) < 1e-9f) continue;  // the poles' slivers
        if (glm::dot(front, (a + b + c) / 3.0f - inside) <= 0) ++inward;
    }
    return inward;
}

struct Case {
    PrimitiveType type;
    Vector3 extents;
};

class BuiltinMesh : public testing::TestWithParam<Case> {};

TEST_P(BuiltinMesh, HasItsSizeAndFacesOutward) {
    const auto mesh = Mesh::Builtin(GetParam().type);
    EXPECT_GT(mesh->triangleCount(), 0);
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(mesh->bounds().extents[axis], GetParam().extents[axis], 1e-4f);
    EXPECT_EQ(InwardTriangles(*mesh, mesh->bounds().center), 0);
}

INSTANTIATE_TEST_SUITE_P(Primitives, BuiltinMesh,
                         testing::Values(Case{PrimitiveType::Sphere, {0.5f, 0.5f, 0.5f}},
                                         Case{PrimitiveType::Cube, {0.5f, 0.5f, 0.5f}},
                                         Case{PrimitiveType::Capsule, {0.5f, 1.0f, 0.5f}},
                                         Case{PrimitiveType::Cylinder, {0.5f, 1.0f, 0.5f}}));

TEST(Mesh, QuadFacesTheCameraLookingAlongPlusZ) {
    const auto quad = Mesh::Builtin(PrimitiveType::Quad);
    const auto& v = quad->vertices();
    const auto& i = quad->indices();
    for (std::size_t t = 0; t < i.size(); t += 3) {
        const Vector3 front =
            -glm::cross(v[i[t + 1]].position - v[i[t]].position, v[i[t + 2]].position - v[i[t]].position);
        EXPECT_LT(front.z, 0) << "the quad's front must look at a camera standing at −Z";
    }
    EXPECT_EQ(Mesh::Builtin(PrimitiveType::Plane)->bounds().extents, Vector3(5, 0, 5));
}

TEST(Mesh, ObjIsMirroredIntoOurHandednessKeepingFacesOutward) {
    const auto path = std::filesystem::temp_directory_path() / ("popdoll_tetra_" + std::to_string(::getpid()) + ".obj");
    // A tetrahedron written the usual right-handed way (counter-clockwise outside).
    std::ofstream(path) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n";
    const auto mesh = Mesh::Load(path.string());
    std::filesystem::remove(path);
    ASSERT_FALSE(mesh->isPlaceholder());
    EXPECT_EQ(mesh->triangleCount(), 4);
    EXPECT_NEAR(mesh->bounds().center.x, -0.5f, 1e-6f) << "x is mirrored";
    Vector3 inside(0);
    for (const Vertex& v : mesh->vertices()) inside += v.position / 4.0f;
    EXPECT_EQ(InwardTriangles(*mesh, inside), 0);
    // Normals computed from the faces point outward too.
    for (const Vertex& v : mesh->vertices()) EXPECT_GT(glm::dot(v.normal, v.position - inside), 0);
}

}  // namespace
}  // namespace render_test
