// A doll's body as a signed distance field (rounded cones, ellipsoids, rounded boxes, cylinders and
// tori, the body's own shapes blended smoothly, accessories joined hard) and the sampler that covers
// its surface with evenly spaced balls, leaving no point of the surface outside every ball.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace assetgen {

using dvec3 = glm::dvec3;
using dmat3 = glm::dmat3;

enum class ShapeKind { RoundCone, Ellipsoid, RoundBox, Cylinder, Torus };

/// One solid of the body. Which part it belongs to and what it is (its region) decide the part and
/// the colour of the balls that end up on it.
struct Shape {
    ShapeKind kind = ShapeKind::Ellipsoid;
    dvec3 a{0}, b{0};       ///< rounded cone: the two end centres (doll space, metres)
    double ra = 0, rb = 0;  ///< rounded cone: radii at a and b; torus: major radius ra, tube radius rb
    dvec3 center{0};        ///< ellipsoid, box, cylinder, torus
    dvec3 size{0};          ///< ellipsoid radii; box half extents; cylinder (radius, half height, -)
    double rounding = 0;    ///< box and cylinder edge rounding
    dmat3 toLocal{1};       ///< rotation from doll space into the shape's frame (centred shapes)
    bool clipped = false;   ///< keep only the side where dot(p − clipPoint, clipNormal) ≤ 0
    dvec3 clipPoint{0}, clipNormal{0, 1, 0};
    int part = 0;        ///< body part that carries the balls on this shape
    int region = 0;      ///< what the shape is, for colouring (the look's own numbering)
    bool blend = true;   ///< body shapes melt into each other; accessories (false) sit on top
    double spacing = 1;  ///< ball spacing on this shape relative to the doll's spacing

    double Distance(const dvec3& p) const;
    void Bounds(dvec3& lo, dvec3& hi) const;
    /// Rough surface area, to share candidate points out fairly.
    double Area() const;
};

/// The whole body: the union of its shapes.
class BodyField {
public:
    BodyField(std::vector<Shape> shapes, double blendRadius);

    /// Signed distance to the body's surface (negative inside); owner gets the nearest shape.
    double Distance(const dvec3& p, int* owner = nullptr) const;
    dvec3 Normal(const dvec3& p) const;
    /// The nearest point of the surface (a few Newton steps).
    dvec3 Project(dvec3 p) const;
    const std::vector<Shape>& shapes() const { return shapes_; }
    void Bounds(dvec3& lo, dvec3& hi) const;

private:
    std::vector<Shape> shapes_;
    double blend_;
};

/// A ball placed before the rest (an eye, a button): kept where it is and given its own colour tag.
struct Seed {
    dvec3 position{0};
    int tag = 0;
    double spacing = 1;  ///< relative, as Shape::spacing
};

struct SurfaceBall {
    dvec3 position{0};
    int shape = 0;       ///< owning shape
    double spacing = 0;  ///< metres: the local distance to its neighbours
    int seed = -1;       ///< index of the seed it came from, or −1
};

struct CoverSettings {
    double spacing = 0.05;      ///< metres between neighbouring balls on a shape of spacing 1
    double coverRadius = 0.03;  ///< after filling, every surface point is this close to a ball (× shape spacing)
    double minSpacing = 0;      ///< no shape's balls are packed closer than this (metres)
    std::uint64_t seed = 1;
    int relaxSteps = 6;
    double pick = 0.8;    ///< Poisson-disc distance, × spacing
    double reach = 1.05;  ///< relaxation pushes apart neighbours closer than this, × spacing
};

/// Even points on the surface: dense candidates on every shape, a Poisson-disc pick, a few steps of
/// relaxation (neighbours push apart, points slide back onto the surface), then every hole wider
/// than the cover radius gets a ball of its own.
std::vector<SurfaceBall> CoverSurface(const BodyField& field, const std::vector<Seed>& seeds,
                                      const CoverSettings& settings);

/// Fixed-size cells over a box, for neighbour searches without comparing all pairs. Cells list
/// their points in insertion order, so every search visits points in the same order on every run.
class PointGrid {
public:
    PointGrid(const dvec3& lo, const dvec3& hi, double cell);
    void Insert(int index, const dvec3& p);
    /// Calls visit(index) for every point in the cells that a sphere of radius ≤ cell around p touches.
    template <typename F>
    void ForNear(const dvec3& p, F&& visit) const {
        const glm::ivec3 c = CellOf(p);
        for (int z = c.z - 1; z <= c.z + 1; ++z) {
            if (z < 0 || z >= dims_.z) continue;
            for (int y = c.y - 1; y <= c.y + 1; ++y) {
                if (y < 0 || y >= dims_.y) continue;
                for (int x = c.x - 1; x <= c.x + 1; ++x) {
                    if (x < 0 || x >= dims_.x) continue;
                    for (const int i : cells_[(static_cast<std::size_t>(z) * dims_.y + y) * dims_.x + x]) visit(i);
                }
            }
        }
    }
    void Clear();

private:
    glm::ivec3 CellOf(const dvec3& p) const;
    dvec3 lo_;
    double cell_;
    glm::ivec3 dims_;
    std::vector<std::vector<int>> cells_;
};

}  // namespace assetgen
