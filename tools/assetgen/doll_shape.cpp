// Distance functions of the body's solids and the surface sampler. Everything runs in a fixed order
// with the generator's own random numbers, so the same body gives the same balls on every run.
#include "tools/assetgen/doll_shape.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "tools/assetgen/rng.h"

namespace assetgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Squared length, which lets distance comparisons skip the square root.
double Dot2(const dvec3& v) {
    return glm::dot(v, v);
}

// Rounded cone between two spheres (exact distance).
double RoundCone(const dvec3& p, const dvec3& a, const dvec3& b, double r1, double r2) {
    const dvec3 ba = b - a;
    const double l2 = glm::dot(ba, ba);
    // With the ends practically in one place there is no axis to divide by, so the solid is
    // treated as the larger sphere.
    if (l2 < 1e-12) return glm::length(p - a) - std::max(r1, r2);
    const double rr = r1 - r2;
    const double a2 = l2 - rr * rr;
    const double il2 = 1.0 / l2;
    const dvec3 pa = p - a;
    const double y = glm::dot(pa, ba);
    const double z = y - l2;
    // x2, y2 and z2 are squared distances across and along the axis, all multiplied by l2 squared.
    // This delays the division, which is why il2 appears after each root.
    const double x2 = Dot2(pa * l2 - ba * y);
    const double y2 = y * y * l2;
    const double z2 = z * z * l2;
    const double k = (rr > 0 ? 1.0 : (rr < 0 ? -1.0 : 0.0)) * rr * rr * x2;
    // Three regions: nearest to the cap at b, nearest to the cap at a, and otherwise the slanted
    // side. The sign of rr in k tilts the borders between them to suit the cone's slope.
    if ((z > 0 ? 1.0 : -1.0) * a2 * z2 > k) return std::sqrt(x2 + z2) * il2 - r2;
    if ((y > 0 ? 1.0 : -1.0) * a2 * y2 < k) return std::sqrt(x2 + y2) * il2 - r1;
    return (std::sqrt(x2 * a2 * il2) + y * rr) * il2 - r1;
}

// Ellipsoid (a close bound near the surface, which is where it is used).
double Ellipsoid(const dvec3& p, const dvec3& r) {
    const double k0 = glm::length(p / r);
    const double k1 = glm::length(p / (r * r));
    // k1 vanishes only at the centre, where the nearest surface is one smallest radius away.
    // Elsewhere k0 below 1 means inside. For a sphere of radius 0.2 and a point 0.3 out, 1.5 * 0.5
    // / 7.5 gives exactly 0.1.
    if (k1 < 1e-12) return -std::min(r.x, std::min(r.y, r.z));
    return k0 * (k0 - 1.0) / k1;
}

double RoundBox(const dvec3& p, const dvec3& half, double round) {
    // The box is shrunk by round here and grown by it again in the result, so half is the outer
    // size with the rounding included.
    const dvec3 q = glm::abs(p) - half + round;
    return glm::length(glm::max(q, dvec3(0))) + std::min(std::max(q.x, std::max(q.y, q.z)), 0.0) - round;
}

double Cylinder(const dvec3& p, double radius, double halfHeight, double round) {
    // The same shrink and grow as in RoundBox, done in the two-dimensional profile of radius
    // against height. The axis is local y.
    const double dx = std::sqrt(p.x * p.x + p.z * p.z) - radius + round;
    const double dy = std::abs(p.y) - halfHeight + round;
    return std::min(std::max(dx, dy), 0.0) +
           std::sqrt(std::pow(std::max(dx, 0.0), 2) + std::pow(std::max(dy, 0.0), 2)) - round;
}

double Torus(const dvec3& p, double major, double minor) {
    const double q = std::sqrt(p.x * p.x + p.z * p.z) - major;
    return std::sqrt(q * q + p.y * p.y) - minor;
}

// Smooth minimum (polynomial): joins body shapes with a fillet of about k.
double SmoothMin(double a, double b, double k) {
    // Also avoids dividing by zero. Above that, only distances less than k apart are changed, and
    // most where they are equal: with k 0.04 the result is 0.01 below both.
    if (k <= 0) return std::min(a, b);
    const double h = std::max(k - std::abs(a - b), 0.0) / k;
    return std::min(a, b) - h * h * k * 0.25;
}

}  // namespace

double Shape::Distance(const dvec3& p) const {
    double d = 0;
    // A round cone is given by its two end points in doll space, so it skips the change to local
    // axes that the other kinds need. toLocal must be a pure rotation, as any scaling would
    // falsify the distances.
    if (kind == ShapeKind::RoundCone) {
        d = RoundCone(p, a, b, ra, rb);
    } else {
        const dvec3 q = toLocal * (p - center);
        switch (kind) {
            case ShapeKind::Ellipsoid:
                d = Ellipsoid(q, size);
                break;
            case ShapeKind::RoundBox:
                d = RoundBox(q, size, rounding);
                break;
            case ShapeKind::Cylinder:
                d = Cylinder(q, size.x, size.y, rounding);
                break;
            case ShapeKind::Torus:
                d = Torus(q, ra, rb);
                break;
            case ShapeKind::RoundCone:
                break;
        }
    }
    // The larger value is the intersection with a half space: points on the side clipNormal points
    // to are outside.
    if (clipped) d = std::max(d, glm::dot(p - clipPoint, clipNormal));
    return d;
}

void Shape::Bounds(dvec3& lo, dvec3& hi) const {
    if (kind == ShapeKind::RoundCone) {
        lo = glm::min(a - ra, b - rb);
        hi = glm::max(a + ra, b + rb);
        return;
    }
    // The other kinds may be turned any way, so each gets the cube round a sphere that encloses
    // it. Clipping is ignored, which makes the box too large at worst and costs the sampler only
    // extra tries.
    double reach = 0;
    switch (kind) {
        case ShapeKind::Ellipsoid:
            reach = std::max(size.x, std::max(size.y, size.z));
            break;
        case ShapeKind::RoundBox:
            reach = glm::length(size);
            break;
        case ShapeKind::Cylinder:
            reach = std::hypot(size.x, size.y);
            break;
        case ShapeKind::Torus:
            reach = ra + rb;
            break;
        case ShapeKind::RoundCone:
            break;
    }
    lo = center - reach;
    hi = center + reach;
}

double Shape::Area() const {
    switch (kind) {
        case ShapeKind::RoundCone: {
            const double l = glm::length(b - a);
            // The slanted side plus half a sphere at each end. The area only sets how many
            // candidates to draw, so an approximation is enough, and clipping isn't subtracted.
            return kPi * (ra + rb) * std::sqrt(l * l + (ra - rb) * (ra - rb)) + 2 * kPi * (ra * ra + rb * rb);
        }
        case ShapeKind::Ellipsoid: {
            // The exponent of Thomsen's approximation for an ellipsoid's area.
            const double p = 1.6075;
            const double ab = std::pow(size.x * size.y, p), ac = std::pow(size.x * size.z, p),
                         bc = std::pow(size.y * size.z, p);
            return 4 * kPi * std::pow((ab + ac + bc) / 3, 1 / p);
        }
        case ShapeKind::RoundBox:
            // size holds half extents, so a pair of opposite faces has the area 2 * 2x * 2y, hence
            // the 8.
            return 8 * (size.x * size.y + size.y * size.z + size.x * size.z);
        case ShapeKind::Cylinder:
            return 2 * kPi * size.x * (2 * size.y) + 2 * kPi * size.x * size.x;
        case ShapeKind::Torus:
            return 4 * kPi * kPi * ra * rb;
    }
    return 0;
}

BodyField::BodyField(std::vector<Shape> shapes, double blendRadius) : shapes_(std::move(shapes)), blend_(blendRadius) {}

double BodyField::Distance(const dvec3& p, int* owner) const {
    // Shapes with blend set melt into one body, and the rest join it with a hard edge. Smooth
    // joining depends on the order, so reordering the shapes can move the surface slightly.
    double body = 1e9, solid = 1e9, nearest = 1e9;
    bool anyBody = false;
    for (std::size_t i = 0; i < shapes_.size(); ++i) {
        const Shape& s = shapes_[i];
        const double d = s.Distance(p);
        // The owner is the shape with the smallest unblended distance, and the first one wins a
        // tie. With no shapes owner is left untouched, so callers set it to 0 first.
        if (d < nearest) {
            nearest = d;
            if (owner) *owner = static_cast<int>(i);
        }
        if (s.blend) {
            // The first body shape replaces the starting value instead of being blended with it.
            body = anyBody ? SmoothMin(body, d, blend_) : d;
            anyBody = true;
        } else {
            solid = std::min(solid, d);
        }
    }
    return std::min(body, solid);
}

dvec3 BodyField::Normal(const dvec3& p) const {
    const double e = 1e-4;
    // Central differences along each axis. They aren't divided by the step because only the
    // direction is kept.
    const dvec3 g(Distance(p + dvec3(e, 0, 0)) - Distance(p - dvec3(e, 0, 0)),
                  Distance(p + dvec3(0, e, 0)) - Distance(p - dvec3(0, e, 0)),
                  Distance(p + dvec3(0, 0, e)) - Distance(p - dvec3(0, 0, e)));
    const double l = glm::length(g);
    // Where the slope vanishes, for example midway between two surfaces, up is returned so that no
    // caller gets a NaN.
    return l > 1e-12 ? g / l : dvec3(0, 1, 0);
}

dvec3 BodyField::Project(dvec3 p) const {
    // Steps along the normal by the current distance. Ellipsoids and fillets give only approximate
    // distances, so one step may not land on the surface; it repeats up to six times or until
    // within 1e-6.
    for (int i = 0; i < 6; ++i) {
        const double d = Distance(p);
        if (std::abs(d) < 1e-6) break;
        p -= d * Normal(p);
    }
    return p;
}

void BodyField::Bounds(dvec3& lo, dvec3& hi) const {
    // Starts inside out so that the first shape sets both corners.
    lo = dvec3(1e9);
    hi = dvec3(-1e9);
    for (const Shape& s : shapes_) {
        dvec3 a, b;
        s.Bounds(a, b);
        lo = glm::min(lo, a);
        hi = glm::max(hi, b);
    }
}

PointGrid::PointGrid(const dvec3& lo, const dvec3& hi, double cell) : lo_(lo), cell_(cell) {
    // The extra cell makes room for points on the upper border: an extent of 1.0 with cells of 0.3
    // gives five. At least one cell per axis remains even for an empty range.
    dims_ = glm::max(glm::ivec3(glm::ceil((hi - lo) / cell)) + 1, glm::ivec3(1));
    cells_.resize(static_cast<std::size_t>(dims_.x) * dims_.y * dims_.z);
}

glm::ivec3 PointGrid::CellOf(const dvec3& p) const {
    // Points outside the box go into the nearest border cell, so an index can't leave the array.
    return glm::clamp(glm::ivec3(glm::floor((p - lo_) / cell_)), glm::ivec3(0), dims_ - 1);
}

void PointGrid::Insert(int index, const dvec3& p) {
    const glm::ivec3 c = CellOf(p);
    cells_[(static_cast<std::size_t>(c.z) * dims_.y + c.y) * dims_.x + c.x].push_back(index);
}

void PointGrid::Clear() {
    // Empties the cells but keeps the grid's size, since relaxation refills it at each step.
    for (auto& c : cells_) c.clear();
}

namespace {

struct Candidate {
    dvec3 p;
    double spacing;
};

// Dense points on every shape's own surface that lie on the body's surface (not buried inside
// another shape), moved onto the blended surface where the fillets shift it.
std::vector<Candidate> Candidates(const BodyField& field, const CoverSettings& settings, Rng& rng) {
    std::vector<Candidate> out;
    const auto& shapes = field.shapes();
    for (std::size_t si = 0; si < shapes.size(); ++si) {
        const Shape& s = shapes[si];
        // The same floor is applied wherever a spacing is worked out, so no shape's factor can
        // make balls smaller than the minimum.
        const double spacing = std::max(settings.minSpacing, settings.spacing * s.spacing);
        const double shell = 0.3 * spacing;
        // About 22 candidates per square of one spacing, far more than the balls needed, so the
        // pick and the hole filling have a choice. An area of 0.5 with a spacing of 0.1 asks for
        // 1108.
        const int want = static_cast<int>(std::ceil(22.0 * s.Area() / (spacing * spacing))) + 8;
        dvec3 lo, hi;
        s.Bounds(lo, hi);
        lo -= shell;
        hi += shell;
        int got = 0;
        // The limit on tries ends the loop for shapes that random points seldom hit, such as thin
        // or heavily clipped ones; they then get fewer candidates.
        for (int tries = 0; got < want && tries < want * 400; ++tries) {
            dvec3 p(rng.Range(lo.x, hi.x), rng.Range(lo.y, hi.y), rng.Range(lo.z, hi.z));
            const double d = s.Distance(p);
            if (std::abs(d) > shell) continue;
            // Onto this shape's own surface.
            for (int k = 0; k < 3; ++k) {
                const double e = 1e-5;
                const dvec3 g(s.Distance(p + dvec3(e, 0, 0)) - s.Distance(p - dvec3(e, 0, 0)),
                              s.Distance(p + dvec3(0, e, 0)) - s.Distance(p - dvec3(0, e, 0)),
                              s.Distance(p + dvec3(0, 0, e)) - s.Distance(p - dvec3(0, 0, e)));
                const double gl = glm::length(g);
                if (gl < 1e-12) break;
                p -= s.Distance(p) * g / gl;
            }
            // Counted before the burial test, so a mostly hidden shape doesn't crowd all its
            // candidates onto the part that shows.
            ++got;
            const double f = field.Distance(p);
            // Slightly negative values pass, because a fillet lifts the surface above the shape's
            // own; Project then moves the point out to it.
            if (f < -0.25 * spacing) continue;  // buried inside another shape
            if (std::abs(f) > 1e-4) p = field.Project(p);
            int owner = 0;
            // Asked again after the move, as the nearest shape may no longer be the one sampled,
            // and the spacing must follow the new one.
            field.Distance(p, &owner);
            out.push_back({p, std::max(settings.minSpacing, settings.spacing * shapes[owner].spacing)});
        }
    }
    return out;
}

}  // namespace

std::vector<SurfaceBall> CoverSurface(const BodyField& field, const std::vector<Seed>& seeds,
                                      const CoverSettings& settings) {
    // One generator serves both the sampling and the shuffle, so an added or removed draw changes
    // every later choice and with it the finished doll.
    Rng rng(settings.seed);
    std::vector<Candidate> cands = Candidates(field, settings, rng);
    // A fixed shuffle decides which candidates win the Poisson-disc pick.
    for (std::size_t i = cands.size(); i > 1; --i) {
        // A Fisher-Yates shuffle. Without it the candidates would come shape by shape, and the
        // earlier shapes would claim the space along every seam.
        const std::size_t j = static_cast<std::size_t>(rng.NextU64() % i);
        std::swap(cands[i - 1], cands[j]);
    }

    dvec3 lo, hi;
    field.Bounds(lo, hi);
    // Padding for fillets and moved balls that reach past the shapes' own boxes.
    lo -= 0.2;
    hi += 0.2;
    double maxSpacing = settings.spacing;
    for (const Shape& s : field.shapes()) maxSpacing = std::max(maxSpacing, settings.spacing * s.spacing);
    // Wider than the largest spacing, because the searches below look as far as a share of it.
    const double cell = 1.3 * maxSpacing;
    PointGrid grid(lo, hi, cell);

    std::vector<SurfaceBall> balls;
    std::vector<bool> fixed;
    // Keeps balls, fixed and the grid in step: the same index must mean the same ball in all
    // three, so add balls only through here.
    auto add = [&](const dvec3& p, double spacing, int seed) {
        int owner = 0;
        field.Distance(p, &owner);
        balls.push_back({p, owner, spacing, seed});
        fixed.push_back(seed >= 0);
        grid.Insert(static_cast<int>(balls.size() - 1), p);
    };
    // Seeds go in before the candidates, so the random balls make room for them. They aren't
    // tested against each other, so two seeds placed close together both stay.
    for (std::size_t i = 0; i < seeds.size(); ++i)
        add(field.Project(seeds[i].position), std::max(settings.minSpacing, settings.spacing * seeds[i].spacing),
            static_cast<int>(i));

    // Poisson-disc pick a little tighter than the final spacing; relaxation spreads it out.
    const double pick = settings.pick;
    for (const Candidate& c : cands) {
        bool free = true;
        grid.ForNear(c.p, [&](int j) {
            if (!free) return;
            // The gap depends on the mean of both spacings, so ball size changes gradually between
            // shapes. For 0.08 and 0.06 with a pick of 0.62 it is 0.0434.
            const double dmin = pick * 0.5 * (c.spacing + balls[j].spacing);
            if (Dot2(c.p - balls[j].position) < dmin * dmin) free = false;
        });
        if (free) add(c.p, c.spacing, -1);
    }

    // Relaxation: neighbours closer than their spacing push apart; then back onto the surface.
    std::vector<dvec3> move(balls.size());
    for (int step = 0; step < settings.relaxSteps; ++step) {
        // All pushes are worked out from the old positions before any ball moves, so the result
        // doesn't favour balls that come first.
        for (std::size_t i = 0; i < balls.size(); ++i) {
            move[i] = dvec3(0);
            if (fixed[i]) continue;
            const dvec3 pi = balls[i].position;
            grid.ForNear(pi, [&](int j) {
                if (j == static_cast<int>(i)) return;
                const double reach = settings.reach * 0.5 * (balls[i].spacing + balls[j].spacing);
                const dvec3 d = pi - balls[j].position;
                const double l2 = Dot2(d);
                // Balls at practically the same spot have no direction to part in, and dividing by
                // their distance would fail.
                if (l2 >= reach * reach || l2 < 1e-16) return;
                const double l = std::sqrt(l2);
                // Each ball takes 35% of the missing distance: with a reach of 0.07 and a distance
                // of 0.05 it moves 0.007, and a free neighbour does the same the other way.
                move[i] += d / l * (reach - l) * 0.35;
            });
        }
        // The grid still files the balls under their old cells, so it is rebuilt as they move.
        grid.Clear();
        for (std::size_t i = 0; i < balls.size(); ++i) {
            if (!fixed[i]) balls[i].position = field.Project(balls[i].position + move[i]);
            grid.Insert(static_cast<int>(i), balls[i].position);
        }
    }
    // Balls may have slid onto another shape, so part, colour and size must come from the shape
    // they rest on now.
    for (SurfaceBall& b : balls) {
        int owner = 0;
        field.Distance(b.position, &owner);
        b.shape = owner;
        b.spacing = std::max(settings.minSpacing, settings.spacing * field.shapes()[owner].spacing);
    }

    // Fill every hole: a candidate farther than the cover radius from all balls becomes a ball.
    for (const Candidate& c : cands) {
        // The cover radius scales with the candidate's own spacing. With BuildDollModel's 0.55, a
        // candidate of spacing 0.08 needs a ball within 0.044.
        const double cover = settings.coverRadius * c.spacing / settings.spacing;
        bool covered = false;
        grid.ForNear(c.p, [&](int j) {
            if (!covered && Dot2(c.p - balls[j].position) < cover * cover) covered = true;
        });
        // The new ball enters the grid at once and covers the candidates after it, so one hole
        // isn't filled many times. These balls come after relaxation and stay where they are put.
        if (!covered) add(c.p, c.spacing, -1);
    }
    return balls;
}

}  // namespace assetgen
