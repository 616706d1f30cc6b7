/*
 * Checks that local and world placement of transforms agree while parents move, turn and scale,
 * and that the hierarchy keeps its order, its paths and its freedom from cycles. Each test creates
 * objects in the fixture's scene and reads the placement straight back, without running a frame.
 * Positions are compared within a small tolerance, as turning by an angle leaves rounding errors.
 */
#include <gtest/gtest.h>

#include "scene_fixture.h"

using namespace engine;
using namespace scene_test;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(SceneTest, WorldPlacementComposesAndFollowsParent) {
    Transform* parent = GameObject::Create("p")->transform();
    Transform* child = GameObject::Create("c", parent)->transform();
    parent->SetLocalPosition({1, 0, 0});
    parent->SetLocalEulerAngles({0, 90, 0});
    parent->SetLocalScale(Vector3(2));
    child->SetLocalPosition({0, 0, 1});
    ExpectNear(child->position(), {3, 0, 0});  // forward of a 90° yaw is +X, scaled by 2
    // Moving only the parent must change the child's stamp too, so a holder of the stamp can tell
    // that the world placement is out of date.
    const auto stamp = child->changeStamp();
    parent->SetLocalPosition({0, 1, 0});
    EXPECT_NE(child->changeStamp(), stamp);
    // The turned and scaled offset is still (2, 0, 0); the parent's new position adds (0, 1, 0).
    ExpectNear(child->position(), {2, 1, 0});
    ExpectNear(child->InverseTransformPoint(child->position()), {0, 0, 0});
}

TEST_F(SceneTest, SetParentKeepsWorldOrLocalPlacement) {
    Transform* a = GameObject::Create("a")->transform();
    a->SetPosition({5, 0, 0});
    a->SetEulerAngles({0, 45, 0});
    Transform* b = GameObject::Create("b")->transform();
    b->SetPosition({1, 2, 3});
    b->SetParent(a, true);
    ExpectNear(b->position(), {1, 2, 3});
    // (1, 0, 0, 0) is no rotation, w coming first. The object stays unturned in the world although
    // its new parent is turned by 45°.
    EXPECT_LT(math::Angle(b->rotation(), Quaternion(1, 0, 0, 0)), 0.01f);
    // With false the local values are kept as they are, and without a parent they are the world
    // values.
    b->SetParent(nullptr, false);
    ExpectNear(b->position(), b->localPosition());
    // An object that loses its parent goes to the end of the top-level list.
    EXPECT_EQ(Scene::Current().roots().back(), b->gameObject());
}

TEST_F(SceneTest, FindSiblingOrderAndPaths) {
    Transform* root = GameObject::Create("root")->transform();
    Transform* a = GameObject::Create("a", root)->transform();
    Transform* b = GameObject::Create("b", a)->transform();
    Transform* c = GameObject::Create("c", root)->transform();
    EXPECT_EQ(root->Find("a/b"), b);
    EXPECT_EQ(root->Find("a/x"), nullptr);
    EXPECT_EQ(root->Find(""), root);
    EXPECT_EQ(b->Path(), "root/a/b");
    c->SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0), c);
    // Moving c to the front pushes a from index 0 to 1.
    EXPECT_EQ(a->GetSiblingIndex(), 1);
    // No cycles: a parent cannot move under its own child.
    a->SetParent(b);
    // The call is refused without effect, so the old parent stays.
    EXPECT_EQ(a->parent(), root);
}

TEST_F(SceneTest, LookAtAndEulerReadBack) {
    Transform* t = GameObject::Create("t")->transform();
    t->SetPosition({0, 0, 0});
    // An unturned object looks along +Z, so facing -Z is half a turn of yaw.
    t->LookAt(Vector3(0, 0, -5));
    ExpectNear(t->forward(), {0, 0, -1});
    EXPECT_NEAR(t->eulerAngles().y, 180, 0.01f);
    t->SetLocalEulerAngles({0, -90, 0});
    // Angles read back between 0 and 360, so -90 returns as 270.
    EXPECT_NEAR(t->localEulerAngles().y, 270, 0.01f);
}

}  // namespace
