// Queries: ray casts and sphere overlaps by layer, the broadphase's candidates checked with exact
// tests (engine/physics/geometry.h) and a group's ball tree walked nearest first. Results come in
// an order that does not depend on the shape of Bullet's trees.
#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world_local.h"
#include "engine/scene/layers.h"

namespace engine {
using namespace physics_world_local;
namespace {

// Slab test of a ray (origin o, inverse direction inv) against an AABB; entry distance or −1.
float RayAabb(const Vector3& o, const Vector3& inv, const btVector3& mn, const btVector3& mx, float tMax) {
    // Narrows the interval [0, tMax] slab by slab and misses once it is empty. An origin inside
    // the box gives 0, and a box entered exactly at tMax still counts. Looking along +x from 0 at
    // a box from x = 2 to 4, tMax 10 returns 2, while tMax 1 leaves t0 = 2 > t1 = 1 and returns
    // −1.
    float t0 = 0, t1 = tMax;
    for (int i = 0; i < 3; ++i) {
        float a = (mn[i] - o[i]) * inv[i];
        float b = (mx[i] - o[i]) * inv[i];
        // A negative direction component reaches the mx face first, so the two distances come out
        // reversed.
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return -1;
    }
    return t0;
}

Vector3 InverseDirection(const Vector3& d) {
    Vector3 inv;
    for (int i = 0; i < 3; ++i) inv[i] = std::fabs(d[i]) < 1e-20f ? (d[i] < 0 ? -1e30f : 1e30f) : 1.0f / d[i];
    return inv;
}

// Collects ray hits from the broadphase's candidates with exact tests; in closest mode the
// search shortens as hits come in.
struct RayQuery : btBroadphaseRayCallback {
    const PhysicsWorld::Impl& w;
    Vector3 origin, dir;
    float maxDistance;
    std::uint32_t mask;
    std::vector<RayHit>* all;  // null: closest only
    RayHit best;
    bool found = false;

    RayQuery(const PhysicsWorld::Impl& world, const Vector3& o, const Vector3& d, float maxD, std::uint32_t m,
             std::vector<RayHit>* out)
        : w(world), origin(o), dir(d), maxDistance(maxD), mask(m), all(out) {
        // Bullet's own tree walk reads these inherited fields, so they must be set before rayTest.
        // The signs tell it which corner of a box is the near one on each axis, and m_lambda_max
        // is a plain length because dir is a unit vector.
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = d[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / d[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = maxD;
    }

    // In closest mode this falls with each nearer hit, and the tree walk in TestGroup reads it
    // anew to skip boxes that start farther away.
    float Limit() const { return all ? maxDistance : (found ? best.distance : maxDistance); }

    void Offer(ColliderId id, float t, const Vector3& normal) {
        if (t < 0 || t > Limit()) return;
        // A hit at exactly the limit gets this far, so equal distances are settled here: with
        // collider 7 held at 3.0, collider 4 at 3.0 replaces it and collider 9 does not.
        if (!all && found && t == best.distance && id > best.collider) return;  // ties: the lower id, always
        RayHit hit{id, t, origin + t * dir, normal};
        if (all) {
            all->push_back(hit);
        } else {
            best = hit;
            found = true;
        }
    }

    void TestCollider(ColliderId id) {
        const auto& c = w.Col(id);
        if (!(mask & LayerMask::Bit(c.desc.layer))) return;
        ShapeSpec shape;
        Pose pose;
        w.WorldShape(c, shape, pose);
        Vector3 normal;
        const float t = geometry::RayShape(origin, dir, shape, pose, &normal);
        // Offer rejects a negative t before it reads the normal.
        Offer(id, t, normal);
    }

    // Walks the group's ball tree in the group's own frame, so the balls need no transform. A pose
    // only rotates and moves, so t is the same distance in both frames and can be compared with
    // hits on other objects.
    void TestGroup(const PhysicsWorld::Impl::GroupRec& g) {
        if (!(g.layerBits & mask)) return;
        const btDbvt* tree = g.compound->getDynamicAabbTree();
        if (!tree || !tree->m_root) return;
        const Vector3 o = g.inverse.Apply(origin);
        const Vector3 d = g.inverse.rotation * dir;
        const Vector3 inv = InverseDirection(d);
        // This work list is shared by the world's tree walks, so nothing called inside the loop
        // may start another walk.
        auto& stack = w.stack;
        stack.clear();
        if (RayAabb(o, inv, tree->m_root->volume.Mins(), tree->m_root->volume.Maxs(), Limit()) >= 0)
            stack.push_back(tree->m_root);
        while (!stack.empty()) {
            const btDbvtNode* node = stack.back();
            stack.pop_back();
            if (node->isleaf()) {
                const auto& ball = g.children[node->dataAsInt];
                // layerBits covers the group as a whole, so each ball's own layer still has to be
                // checked.
                if (ball.id == kNoId || !(mask & LayerMask::Bit(ball.layer))) continue;
                const float t = geometry::RaySphere(o, d, ball.center, ball.radius);
                // The limit may have dropped since this leaf was pushed.
                if (t < 0 || t > Limit()) continue;
                const Vector3 local = o + t * d - ball.center;
                // Hit point minus centre, divided by the radius, is the normal in the group frame;
                // the pose's rotation turns it to the world.
                Offer(ball.id, t, g.pose.rotation * (local / ball.radius));
                continue;
            }
            // Nearer child last, so it is searched first and shortens the search for the other.
            const float limit = Limit();
            const float t0 = RayAabb(o, inv, node->childs[0]->volume.Mins(), node->childs[0]->volume.Maxs(), limit);
            const float t1 = RayAabb(o, inv, node->childs[1]->volume.Mins(), node->childs[1]->volume.Maxs(), limit);
            if (t0 >= 0 && t1 >= 0) {
                stack.push_back(t0 < t1 ? node->childs[1] : node->childs[0]);
                stack.push_back(t0 < t1 ? node->childs[0] : node->childs[1]);
            } else if (t0 >= 0) {
                stack.push_back(node->childs[0]);
            } else if (t1 >= 0) {
                stack.push_back(node->childs[1]);
            }
        }
    }

    bool process(const btBroadphaseProxy* proxy) override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == kGroup) {
            TestGroup(w.Group(static_cast<GroupId>(o->getUserIndex2())));
        } else {
            w.ForEachCollider(o, [this](ColliderId c) { TestCollider(c); });
        }
        return true;
    }
};

struct SphereQuery : btBroadphaseAabbCallback {
    const PhysicsWorld::Impl& w;
    Vector3 center;
    float radius;
    std::uint32_t mask;
    std::vector<ColliderId>& out;

    SphereQuery(const PhysicsWorld::Impl& world, const Vector3& c, float r, std::uint32_t m, std::vector<ColliderId>& o)
        : w(world), center(c), radius(r), mask(m), out(o) {}

    void TestCollider(ColliderId id) {
        const auto& c = w.Col(id);
        if (!(mask & LayerMask::Bit(c.desc.layer))) return;
        ShapeSpec shape;
        Pose pose;
        w.WorldShape(c, shape, pose);
        if (geometry::SphereOverlapsShape(center, radius, shape, pose)) out.push_back(id);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() != kGroup) {
            w.ForEachCollider(o, [this](ColliderId c) { TestCollider(c); });
            return true;
        }
        const auto& g = w.Group(static_cast<GroupId>(o->getUserIndex2()));
        if (!(g.layerBits & mask)) return true;
        // The sphere is moved into the group frame once, instead of moving each ball out of it.
        const Vector3 c = g.inverse.Apply(center);
        w.ForEachBallIn(g, c - Vector3(radius), c + Vector3(radius), [&](const auto& ball) {
            if (!(mask & LayerMask::Bit(ball.layer))) return;
            const float r = radius + ball.radius;
            // The box walk also yields balls near its corners: with radius 1, a ball of radius 0.5
            // at offset (1.2, 1.2, 0) meets the box, but 2.88 is not below 1.5² = 2.25. Spheres
            // that just touch do not count.
            if (glm::dot(c - ball.center, c - ball.center) < r * r) out.push_back(ball.id);
        });
        return true;
    }
};

constexpr float kLongestRay = 1e5f;  // an "endless" ray still needs an end for the broadphase

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t layerMask,
                           RayHit& hit) const {
    const float len = glm::length(direction);
    // Written as negated comparisons so that NaN is refused too. On a miss or a refusal, hit keeps
    // its old value.
    if (!(len > 0) || !(maxDistance >= 0) || layerMask == 0) return false;
    impl_->Flush();
    const Vector3 dir = direction / len;
    // Without the clamp, an infinite maxDistance times a zero component of dir would make the
    // ray's end NaN.
    const float maxD = std::min(maxDistance, kLongestRay);
    RayQuery query(*impl_, origin, dir, maxD, layerMask, nullptr);
    impl_->broadphase.rayTest(ToBt(origin), ToBt(origin + dir * maxD), query);
    if (query.found) hit = query.best;
    return query.found;
}

int PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                             std::uint32_t layerMask, std::vector<RayHit>& hits) const {
    // Cleared before the checks, so a refused query also leaves an empty list.
    hits.clear();
    const float len = glm::length(direction);
    if (!(len > 0) || !(maxDistance >= 0) || layerMask == 0) return 0;
    impl_->Flush();
    const Vector3 dir = direction / len;
    const float maxD = std::min(maxDistance, kLongestRay);
    RayQuery query(*impl_, origin, dir, maxD, layerMask, &hits);
    impl_->broadphase.rayTest(ToBt(origin), ToBt(origin + dir * maxD), query);
    // The broadphase hands objects over in tree order; sorting by distance and then id makes the
    // result repeatable.
    std::sort(hits.begin(), hits.end(), [](const RayHit& a, const RayHit& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.collider < b.collider;
    });
    return static_cast<int>(hits.size());
}

int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask,
                                std::vector<ColliderId>& colliders) const {
    colliders.clear();
    if (!(radius > 0) || layerMask == 0) return 0;
    impl_->Flush();
    SphereQuery query(*impl_, center, radius, layerMask, colliders);
    impl_->broadphase.aabbTest(ToBt(center - Vector3(radius)), ToBt(center + Vector3(radius)), query);
    // Nearest centre first; the order is the same whatever the broadphase's tree looks like.
    std::vector<std::pair<float, ColliderId>> keyed;
    keyed.reserve(colliders.size());
    for (ColliderId id : colliders) {
        ShapeSpec shape;
        Pose pose;
        impl_->WorldShape(impl_->Col(id), shape, pose);
        // The key is the squared distance to the collider's position, not to its surface, so a
        // large shape that reaches the sphere can come after a small one whose centre is nearer.
        // Equal keys fall back to the lower id through the pair's comparison.
        keyed.emplace_back(glm::dot(pose.position - center, pose.position - center), id);
    }
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < keyed.size(); ++i) colliders[i] = keyed[i].second;
    return static_cast<int>(colliders.size());
}

}  // namespace engine
