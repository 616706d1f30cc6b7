// Trigger overlaps, tested exactly: trigger pairs never reach Bullet's narrow phase (a compound's
// shared manifold keeps four points, so most balls under a blade would go unseen). A group's ball
// tree is walked for the bounds of the other shape, or for each ball of the smaller group; other
// trigger pairs are tested collider against collider. Each overlap found is Touched (physics_world_pairs.cpp).
#include <utility>

#include "engine/physics/physics_world_local.h"
#include "engine/scene/layers.h"

namespace engine {
using namespace physics_world_local;

void PhysicsWorld::Impl::GroupVsShape(const GroupRec& g, ColliderId other) {
    const ColliderRec& oc = Col(other);
    const int otherLayer = oc.desc.layer;
    if (!(g.layerBits & layers.Mask(otherLayer))) return;
    ShapeSpec shape;
    Pose pose;
    WorldShape(oc, shape, pose);
    const Pose rel = g.inverse * pose;
    Vector3 qMin, qMax;
    geometry::ShapeBounds(shape, rel, qMin, qMax);
    ForEachBallIn(g, qMin, qMax, [&](const GroupChild& ball) {
        if (!layers.Collides(ball.layer, otherLayer)) return;
        if (geometry::SphereOverlapsShape(ball.center, ball.radius, shape, rel)) Touch(ball.id, other, true);
    });
}

void PhysicsWorld::Impl::GroupVsObject(GroupId gid, const btCollisionObject* other) {
    const GroupRec& g = Group(gid);
    ForEachCollider(other, [&](ColliderId c) { GroupVsShape(g, c); });
}

void PhysicsWorld::Impl::GroupVsGroup(GroupId aId, GroupId bId) {
    const GroupRec* a = &Group(aId);
    const GroupRec* b = &Group(bId);
    if (a->count > b->count) std::swap(a, b);
    const Pose aToB = b->inverse * a->pose;
    std::vector<std::pair<ColliderId, ColliderId>> touching;
    for (const GroupChild& ball : a->children) {
        if (ball.id == kNoId || !(b->collideMask & LayerMask::Bit(ball.layer))) continue;
        const Vector3 c = aToB.Apply(ball.center);
        ForEachBallIn(*b, c - Vector3(ball.radius), c + Vector3(ball.radius), [&](const GroupChild& other) {
            if (!layers.Collides(ball.layer, other.layer)) return;
            const float r = ball.radius + other.radius;
            if (glm::dot(c - other.center, c - other.center) < r * r) touching.emplace_back(ball.id, other.id);
        });
    }
    for (const auto& [x, y] : touching) Touch(x, y, true);
}

bool PhysicsWorld::Impl::CollidersOverlap(ColliderId a, ColliderId b) const {
    ShapeSpec sa, sb;
    Pose pa, pb;
    WorldShape(Col(a), sa, pa);
    WorldShape(Col(b), sb, pb);
    return geometry::ShapesOverlap(sa, pa, sb, pb);
}

void PhysicsWorld::Impl::PrimitivePair(const btCollisionObject* o0, const btCollisionObject* o1) {
    ForEachCollider(o0, [&](ColliderId a) {
        ForEachCollider(o1, [&](ColliderId b) {
            if (!Col(a).desc.isTrigger && !Col(b).desc.isTrigger) return;
            if (!layers.Collides(Col(a).desc.layer, Col(b).desc.layer)) return;
            if (CollidersOverlap(a, b)) Touch(a, b, true);
        });
    });
}

}  // namespace engine
