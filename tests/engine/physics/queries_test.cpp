// Ray casts and overlaps: the nearest ball on a layer (exactly, checked against brute force over
// a dense cluster), all hits along a segment nearest first, the balls within a radius, balls
// that move with their parent or change parent, and colliders that are off.
#include <algorithm>
#include <set>

#include "engine/base/random.h"
#include "engine/physics/geometry.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

struct QueryTest : PhysicsTest {
    // Three parts of a doll, each with n small balls scattered in a 0.3 m cube around it.
    std::vector<GameObject*> Cluster(int perPart, std::uint32_t seed) {
        // A fixed seed makes the cluster the same on every run, so a failing ray or ball can be
        // found again by its number or name.
        Random::InitState(seed);
        std::vector<GameObject*> balls;
        const Vector3 partPositions[] = {{0, 1, 3}, {0.25f, 1.2f, 3.1f}, {-0.2f, 0.8f, 2.9f}};
        for (int p = 0; p < 3; ++p) {
            GameObject* part = GameObject::Create("part" + std::to_string(p));
            part->transform()->SetPosition(partPositions[p]);
            // Rotation and scale differ between the parts, so a query that ignored either one
            // would disagree with the expected results. Part 0 has scale 1, part 1 has 1.25 and
            // part 2 has 1.5; the scatter and the radii grow with them.
            part->transform()->SetRotation(math::Euler(20.0f * p, 35.0f * p, 10.0f));
            part->transform()->SetLocalScale(Vector3(1.0f + 0.25f * p));
            for (int i = 0; i < perPart; ++i) {
                const Vector3 at(Random::Range(-0.15f, 0.15f), Random::Range(-0.15f, 0.15f),
                                 Random::Range(-0.15f, 0.15f));
                balls.push_back(Ball(part->transform(), std::to_string(p) + "_" + std::to_string(i), at,
                                     Random::Range(0.008f, 0.016f)));
            }
        }
        return balls;
    }

    // Takes the largest axis of the world scale, without its sign, because a sphere stays a sphere
    // under uneven scale. A radius of 0.01 under part 2, scaled by 1.5, gives 0.015.
    static float WorldRadius(GameObject* ball) {
        const Vector3 s = glm::abs(ball->transform()->lossyScale());
        return ball->GetComponent<SphereCollider>()->radius() * std::max({s.x, s.y, s.z});
    }
};

// Seen from z = 0 the front surfaces come in the order crate 1.9, knocked 2.65, near 2.85, far
// 3.05, backdrop 4.95. Each mask therefore has one clear winner, and a wrong mask gives a
// different name.
TEST_F(QueryTest, NearestBallOnTheMaskedLayerOnly) {
    GameObject* part = GameObject::Create("part");
    part->transform()->SetPosition({0, 1, 3});
    Ball(part->transform(), "near", {0, 0, -0.1f}, 0.05f);
    Ball(part->transform(), "far", {0, 0, 0.1f}, 0.05f);
    Ball(part->transform(), "knocked", {0, 0, -0.3f}, 0.05f, DollLayers::HitBall);
    Box("backdrop", {0, 1, 5}, {6, 6, 0.1f}, false, DollLayers::Click);
    Box("crate", {0, 1, 2}, {0.2f, 0.2f, 0.2f}, false, LayerMask::Default);

    struct Case {
        std::uint32_t mask;
        Vector3 origin;
        const char* expected;  // null: nothing
    };
    // The last ray runs at x = 0.3, well outside balls of radius 0.05 around x = 0, so it must
    // find nothing on the Skin layer.
    const Case cases[] = {
        {LayerMask::GetMask({"Skin"}), {0, 1, 0}, "near"},
        {LayerMask::GetMask({"Click"}), {0, 1, 0}, "backdrop"},
        {LayerMask::GetMask({"Skin", "Click"}), {0, 1, 0}, "near"},
        {LayerMask::GetMask({"HitBall"}), {0, 1, 0}, "knocked"},
        {Physics::AllLayers, {0, 1, 0}, "crate"},
        {LayerMask::GetMask({"Skin"}), {0, 1, 2.9f}, "far"},  // starts inside "near": that one is not hit
        {LayerMask::GetMask({"Skin"}), {0.3f, 1, 0}, nullptr},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        // The balls are triggers, so these cases also require the ray cast to report trigger
        // colliders.
        const bool found = Physics::Raycast(Ray{c.origin, {0, 0, 1}}, hit, 50, c.mask);
        if (!c.expected) {
            EXPECT_FALSE(found);
            continue;
        }
        ASSERT_TRUE(found) << c.expected;
        EXPECT_EQ(hit.collider->gameObject()->name(), c.expected);
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 1, 0}, {0, 0, 1}}, hit, 50, LayerMask::GetMask({"Skin"})));
    // "near" has its centre at z = 2.9 and a radius of 0.05, so the ray from z = 0 enters it at
    // 2.85. The normal points back towards the origin of the ray.
    EXPECT_NEAR(hit.distance, 2.85f, 1e-5f);
    EXPECT_NEAR(hit.point.z, 2.85f, 1e-5f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-5f);
    // The same ray cut off at 2.8 ends 0.05 short of the surface, which shows that the distance
    // limit is honoured.
    EXPECT_FALSE(Physics::Raycast(Ray{{0, 1, 0}, {0, 0, 1}}, hit, 2.8f, LayerMask::GetMask({"Skin"})));
}

// Walks over all 2100 balls for each ray and keeps the nearest hit, then asks the physics world
// the same question. The reference uses each ball's world position and WorldRadius.
TEST_F(QueryTest, ClosestBallMatchesBruteForceInADenseCluster) {
    const std::vector<GameObject*> balls = Cluster(700, 7);
    // Seeding again separates the rays from the number of random draws that Cluster made.
    Random::InitState(11);
    int hits = 0;
    for (int r = 0; r < 400; ++r) {
        // Aimed near a ball (most rays hit something), from where a camera would be.
        const Vector3 origin(Random::Range(-1.0f, 1.0f), Random::Range(1.2f, 1.8f), -1);
        // The index relies on the integer Range leaving out its upper bound, since balls.size()
        // itself would be past the end.
        const Vector3 aim = balls[Random::Range(0, static_cast<int>(balls.size()))]->transform()->position();
        // The offset can be larger than a ball, whose radius starts at 0.008, so some rays miss
        // the one they were aimed at and hit a neighbour or nothing.
        const Vector3 target = aim + Vector3(Random::Range(-0.02f, 0.02f), Random::Range(-0.02f, 0.02f), 0);
        const Vector3 dir = glm::normalize(target - origin);
        GameObject* expected = nullptr;
        // Starts at the same limit that Raycast gets below, so a ball farther away counts as no
        // hit on both sides.
        float best = 50;
        for (GameObject* b : balls) {
            const float t = geometry::RaySphere(origin, dir, b->transform()->position(), WorldRadius(b));
            // A negative result is not counted as a hit. The strict comparison leaves the nearest
            // distance in best whatever order the balls are in.
            if (t >= 0 && t < best) {
                best = t;
                expected = b;
            }
        }
        RaycastHit hit;
        const bool found = Physics::Raycast(Ray{origin, dir}, hit, 50, LayerMask::GetMask({"Skin"}));
        // Both sides must agree on whether there is a hit before hit.collider may be read.
        ASSERT_EQ(found, expected != nullptr) << "ray " << r;
        if (!found) continue;
        ++hits;
        EXPECT_EQ(hit.collider->gameObject(), expected) << "ray " << r;
        EXPECT_NEAR(hit.distance, best, 1e-4f) << "ray " << r;
    }
    // Without this, rays that all missed would pass the loop without comparing a single ball.
    EXPECT_GT(hits, 350);  // the rays go through the cluster, not past it
}

TEST_F(QueryTest, AllHitsAlongASegmentComeNearestFirst) {
    GameObject* part = GameObject::Create("part");
    part->transform()->SetPosition({0, 1, 0});
    // The balls are created out of order on purpose for the check: creation order would give b9,
    // b1, b5, b3, while sorting by distance gives b1, b3, b5, b9.
    for (const float x : {0.9f, 0.1f, 0.5f, 0.3f, 2.5f})
        Ball(part->transform(), "b" + std::to_string(int(x * 10)), {x, 0, 0}, 0.05f);
    Ball(part->transform(), "other_layer", {0.7f, 0, 0}, 0.05f, DollLayers::Weapon);
    Box("wall", {1.5f, 1, 0}, {0.1f, 1, 1}, false, LayerMask::Default);

    const auto names = [](const std::vector<RaycastHit>& hits) {
        std::vector<std::string> out;
        for (const RaycastHit& h : hits) out.push_back(h.collider->gameObject()->name());
        return out;
    };
    const Ray ray{{-1, 1, 0}, {1, 0, 0}};
    // The ray starts at x = -1, so a limit of 3 ends it at x = 2. b9 is entered at distance 1.85,
    // but b25 only at 3.45, so it is left out here and appears in the longer cast.
    const auto skin = Physics::RaycastAll(ray, 3, LayerMask::GetMask({"Skin"}));
    EXPECT_EQ(names(skin), (std::vector<std::string>{"b1", "b3", "b5", "b9"}));
    for (std::size_t i = 1; i < skin.size(); ++i) EXPECT_LT(skin[i - 1].distance, skin[i].distance);
    EXPECT_EQ(names(Physics::RaycastAll(ray, 10, Physics::AllLayers)),
              (std::vector<std::string>{"b1", "b3", "b5", "other_layer", "b9", "wall", "b25"}));
    // A length of 1 ends at x = 0, just before the surface of b1 at x = 0.05.
    EXPECT_TRUE(Physics::RaycastAll(ray, 1.0f, LayerMask::GetMask({"Skin"})).empty());
}

TEST_F(QueryTest, OverlapSphereReturnsExactlyTheBallsWithinReach) {
    const std::vector<GameObject*> balls = Cluster(400, 3);
    // The crate sits inside the largest sphere but on another layer. If the mask were ignored, the
    // walk over the results would only add it to found, where the comparison by ball does not
    // look.
    Box("crate", {0, 1, 3}, {0.05f, 0.05f, 0.05f}, false, LayerMask::Default);
    for (const float radius : {0.02f, 0.08f, 0.2f, 1.0f}) {
        // The centre lies 0.01 from that of ball 17, so even the smallest radius of 0.02 reaches
        // it and the expected set is not empty.
        const Vector3 center = balls[17]->transform()->position() + Vector3(0.01f, 0, 0);
        std::set<GameObject*> expected;
        for (GameObject* b : balls) {
            const float reach = radius + WorldRadius(b);
            // A ball counts as soon as its surface reaches into the sphere, so its own radius is
            // added to the query radius. The small margin keeps touching balls out of the set.
            if (glm::length(b->transform()->position() - center) < reach - 1e-5f) expected.insert(b);
        }
        std::set<GameObject*> found;
        for (Collider* c : Physics::OverlapSphere(center, radius, LayerMask::GetMask({"Skin"}))) {
            // The insert fails for an object that is already in the set, which is how a collider
            // returned twice is noticed.
            EXPECT_TRUE(found.insert(c->gameObject()).second) << "reported twice";
        }
        // Balls on the boundary (within float rounding) may go either way; all others must match.
        for (GameObject* b : balls) {
            const float gap = glm::length(b->transform()->position() - center) - radius - WorldRadius(b);
            if (std::fabs(gap) < 1e-5f) continue;
            EXPECT_EQ(found.count(b), expected.count(b)) << b->name() << " radius " << radius;
        }
        EXPECT_FALSE(expected.empty());
    }
}

TEST_F(QueryTest, BallsAreHitWhereTheirPartMovedThem) {
    GameObject* part = GameObject::Create("part");
    part->transform()->SetPosition({0, 1, 3});
    Ball(part->transform(), "tip", {0.2f, 0, 0}, 0.03f);
    GameObject* hand = GameObject::Create("hand");
    hand->transform()->SetPosition({-1, 1, 3});
    const std::uint32_t skin = LayerMask::GetMask({"Skin"});
    // Casts along z from two units in front of the point and gives the name of the ball found, or
    // "-" for none.
    const auto hitAt = [&](Vector3 p) {
        RaycastHit hit;
        return Physics::Raycast(Ray{p - Vector3(0, 0, 2), {0, 0, 1}}, hit, 5, skin) ? hit.collider->gameObject()->name()
                                                                                    : std::string("-");
    };
    // No frame has run yet, so a newly made ball must be open to queries at once.
    EXPECT_EQ(hitAt({0.2f, 1, 3}), "tip");

    // The part turns a quarter about z and moves: the ball goes with it.
    part->transform()->SetPositionAndRotation({0.5f, 1.5f, 3}, math::Euler(0, 0, 90));
    Frame();
    // The old place must be empty as well, so that a stale copy of the ball is noticed.
    EXPECT_EQ(hitAt({0.2f, 1, 3}), "-");
    // A quarter turn takes the local offset (0.2, 0, 0) to (0, 0.2, 0); added to the part at (0.5,
    // 1.5, 3) this gives (0.5, 1.7, 3).
    EXPECT_EQ(hitAt({0.5f, 1.7f, 3}), "tip");

    // Moved under another parent, it follows that one from then on.
    GameObject* tip = part->transform()->Find("tip")->gameObject();
    // Passing true keeps the world position, so the ball's offset from the hand at (-1, 1, 3)
    // becomes (1.5, 0.7, 0).
    tip->transform()->SetParent(hand->transform(), true);
    Frame();
    EXPECT_EQ(hitAt({0.5f, 1.7f, 3}), "tip");
    // Both parents move, so following the wrong one would put the ball elsewhere. The hand at
    // (-0.5, 1, 3) plus the offset gives (1.0, 1.7, 3).
    part->transform()->SetPosition({3, 3, 3});
    hand->transform()->SetPosition({-0.5f, 1, 3});
    Frame();
    EXPECT_EQ(hitAt({1.0f, 1.7f, 3}), "tip");

    // Without a step, queries see the move once the transforms are synced.
    hand->transform()->SetPosition({-0.5f, 0.5f, 3});
    Physics::SyncTransforms();
    EXPECT_EQ(hitAt({1.0f, 1.2f, 3}), "tip");
}

TEST_F(QueryTest, CollidersThatAreOffAreNotHit) {
    struct Case {
        const char* name;
        // Both take the ball, and the last case goes up from it to switch its parent.
        std::function<void(GameObject*ball)> off, on;
    };
    const Case cases[] = {
        {"collider disabled", [](GameObject* b) { b->GetComponent<Collider>()->SetEnabled(false); },
         [](GameObject* b) { b->GetComponent<Collider>()->SetEnabled(true); }},
        {"object inactive", [](GameObject* b) { b->SetActive(false); }, [](GameObject* b) { b->SetActive(true); }},
        {"parent inactive", [](GameObject* b) { b->transform()->parent()->gameObject()->SetActive(false); },
         [](GameObject* b) { b->transform()->parent()->gameObject()->SetActive(true); }},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty scene, so balls left by the one before cannot be hit.
        Scene::ResetForTests();
        GameObject* front = GameObject::Create("front");
        GameObject* ball = Ball(front->transform(), "front_ball", {0, 1, 2}, 0.1f);
        GameObject* back = GameObject::Create("back");
        Ball(back->transform(), "back_ball", {0, 1, 4}, 0.1f);
        const auto first = [] {
            RaycastHit hit;
            return Physics::Raycast(Ray{{0, 1, 0}, {0, 0, 1}}, hit, 10) ? hit.collider->gameObject()->name()
                                                                        : std::string("-");
        };
        EXPECT_EQ(first(), "front_ball") << c.name;
        c.off(ball);
        // No frame runs after the switch, so the change has to reach the queries straight away.
        // The ball behind proves that the ray goes on rather than stopping at the one that is off.
        EXPECT_EQ(first(), "back_ball") << c.name;
        EXPECT_TRUE(Physics::OverlapSphere({0, 1, 2}, 0.05f).empty()) << c.name;
        c.on(ball);
        EXPECT_EQ(first(), "front_ball") << c.name;
    }
}

}  // namespace
}  // namespace physics_test
