// Impact on the headless game: a blast shakes the camera, bounded by the blast's size, and the
// view settles exactly back onto the camera's rest pose wherever that is; a blade's sweep leaves
// a slash along its stroke that is gone soon after; a knocked-off ball flashes white and back.
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "game/battle/ball_cluster.h"
#include "game/battle/camera_shake.h"
#include "game/weapons/weapon_knife.h"
#include "tests/game/weapons/weapon_game.h"

namespace {

// Steps the headless game frame by frame and reads the state behind its visual feedback. The shake
// tests compare the camera's transform, which holds the rest pose, with shakeOffset and
// eyePosition, which carry the shake on top of it. The slash test rebuilds the stroke from the
// posted WeaponFollowRelatives message and measures the trail's points against that path. The
// flash test posts the hit message itself and watches one ball's colour override. A battle has to
// be started before anything else, because the weapon, doll and camera poses are read from it.
class ImpactTest : public WeaponGame {
protected:
    static engine::Camera& Camera() { return *engine::Camera::main(); }
    static float Shake() { return glm::length(Camera().shakeOffset); }
};

struct BlastCase {
    int weaponId;
    float radius;  ///< the weapon table's damage radius
    friend void PrintTo(const BlastCase& c, std::ostream* os) { *os << "weapon " << c.weaponId; }
};

class BlastTest : public ImpactTest, public testing::WithParamInterface<BlastCase> {};

TEST_P(BlastTest, ShakesTheCameraByTheBlastAndSettlesOnItsRestPose) {
    StartBattle(GetParam().weaponId);
    ASSERT_EQ(Weapon()->RefWeapon().BulletRadius, GetParam().radius);
    ASSERT_TRUE(engine::Camera::main());
    const engine::Vector3 restPos = Camera().transform()->position();
    const engine::Quaternion restRot = Camera().transform()->rotation();
    EXPECT_EQ(Shake(), 0.0f);

    game->Tap(Screen(kChest));
    int frames = 0;
    // The shell needs some frames to reach the doll, so this waits for up to 60 and stops at the
    // first frame with a shake. The peak measured below therefore includes the shake's first
    // visible frame.
    while (Shake() == 0 && frames < 60) {
        game->Frame();
        ++frames;
    }
    ASSERT_GT(Shake(), 0.0f) << "the shell's blast on the doll shakes the view";
    ASSERT_FALSE(Of(SendType::BulletHit).empty());

    // Strength grows in proportion to the blast radius until kMaxShake caps it, so a larger radius
    // need not mean a stronger shake.
    const float expected = std::min(GetParam().radius * CameraShake::kPerBlastMetre, CameraShake::kMaxShake);
    float peak = 0;
    int shaking = 0;
    bool moved = false;
    // The limit of 60 frames keeps an endless shake from hanging the test; the offset would then
    // still be nonzero and fail the check at the end.
    while (Shake() > 0 && shaking < 60) {
        peak = std::max(peak, Shake());
        EXPECT_EQ(Camera().transform()->position(), restPos) << "the camera's own placement is never touched";
        EXPECT_EQ(Camera().transform()->rotation(), restRot);
        const engine::Vector3 eye = Camera().eyePosition();
        EXPECT_GT(glm::length(eye - restPos), 0.0f);
        moved = true;
        game->Frame();
        ++shaking;
    }
    EXPECT_TRUE(moved);
    EXPECT_LE(peak, expected + 1e-5f);
    // The shake is sampled once a frame, so its highest reading can fall short of the full
    // strength. A fifth is allowed below, but only rounding above.
    EXPECT_GE(peak, expected * 0.8f) << "as strong as the blast at its start";
    EXPECT_LE(shaking, static_cast<int>(CameraShake::kShakeTime * 60) + 1) << "short";
    // At rest the view is exactly the rest pose's: nothing left over, no drift.
    EXPECT_EQ(Camera().shakeOffset, engine::Vector3(0));
    EXPECT_EQ(Camera().eyePosition(), restPos);
}

INSTANTIATE_TEST_SUITE_P(Launchers, BlastTest, testing::Values(BlastCase{1004, 0.35f}, BlastCase{1012, 0.25f}),
                         [](const testing::TestParamInfo<BlastCase>& p) {
                             return "Weapon" + std::to_string(p.param.weaponId);
                         });

TEST_F(ImpactTest, AShakeRidesOnAPoseMovedWhileItRuns) {
    StartBattle(1005);
    // Starts the shake directly, without a shot, so no shell or hit is involved.
    CameraShake::Blast(0.45f);
    game->Frames(3);
    ASSERT_GT(Shake(), 0.0f);
    // The framing places the camera anew in the middle of the shake.
    const engine::Vector3 framed = Camera().transform()->position() + engine::Vector3(0.1f, -0.2f, -0.3f);
    // The new pose is about 0.37 units from the old one and is written while the offset is
    // nonzero. A shake that saved the pose at its start and put it back at the end would undo this
    // move and fail the last two checks.
    Camera().transform()->SetPosition(framed);
    game->Frame();
    EXPECT_LT(glm::length(Camera().eyePosition() - framed), CameraShake::kMaxShake + 1e-5f);
    game->Seconds(CameraShake::kShakeTime);
    EXPECT_EQ(Camera().transform()->position(), framed);
    EXPECT_EQ(Camera().eyePosition(), framed);
}

// The distance from p to the polyline through points.
float DistanceToPath(const engine::Vector3& p, const std::vector<engine::Vector3>& points) {
    // With fewer than two points there is no segment, the loop does not run and the result stays
    // at the largest float, so a caller's upper bound fails instead of passing on an empty path.
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 1; i < points.size(); ++i) {
        const engine::Vector3 a = points[i - 1], ab = points[i] - a;
        const float len2 = glm::dot(ab, ab);
        // Projects p onto the segment and clamps to its ends. With a at the origin, ab = (2, 0, 0)
        // and p = (3, 1, 0), t is 6 / 4 = 1.5, clamped to 1, and the distance is that to the end
        // point, about 1.41. Two equal points give a zero length, where t = 0 avoids a division by
        // zero.
        const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, glm::length(p - (a + ab * t)));
    }
    return best;
}

TEST_F(ImpactTest, TheBladesSlashFollowsItsStrokeAndFades) {
    StartBattle(1005);
    auto* knife = dynamic_cast<WeaponKnifeInfo*>(Weapon());
    ASSERT_NE(knife, nullptr);
    BladeTrail* trail = knife->trail.Get();
    ASSERT_NE(trail, nullptr);
    Stroke(Screen(kChest + engine::Vector3(-0.35f, 0.05f, 0)), Screen(kChest + engine::Vector3(0.35f, -0.05f, 0)));
    game->Frame();  // the lift
    const auto relatives = Of(SendType::WeaponFollowRelatives);
    ASSERT_EQ(relatives.size(), 1u);
    const auto depths = MsgArg<std::vector<float>>(relatives[0]->args, 3);
    ASSERT_FALSE(depths.empty());
    // The whole path is laid at the smallest reported depth, while x and y come from the message's
    // points.
    const float plane = *std::min_element(depths.begin(), depths.end());
    std::vector<engine::Vector3> path;
    for (const engine::Vector3& p : MsgArg<std::vector<engine::Vector3>>(relatives[0]->args, 0))
        path.emplace_back(p.x, p.y, plane);
    EXPECT_TRUE(trail->Points().empty()) << "the flight to the stroke's start leaves none";

    game->Frames(6);  // at the start of the line; the sweep begins
    std::size_t longest = 0;
    for (int frame = 0; frame < 50; ++frame) {
        game->Frame();
        ASSERT_TRUE(trail->Following());
        const auto& points = trail->Points();
        ASSERT_FALSE(points.empty());
        for (const engine::Vector3& p : points)
            ASSERT_LT(DistanceToPath(p, path), BladeTrail::kTowardCamera + 0.01f) << "on the stroke, frame " << frame;
        EXPECT_LT(glm::length(points.back() - knife->Trans()->position()), BladeTrail::kTowardCamera + 0.01f)
            << "its head at the blade";
        longest = std::max(longest, points.size());
    }
    // Points last kLifeTime: the slash trails the blade by that much, not the whole way.
    EXPECT_GE(longest, static_cast<std::size_t>(BladeTrail::kLifeTime * 60) - 1);
    EXPECT_LE(longest, static_cast<std::size_t>(BladeTrail::kLifeTime * 60) + 1);

    // The loop above used 50 frames, about 0.83 s of the sweep; this runs the rest and 0.05 s,
    // three frames, more.
    game->Seconds(WeaponKnifeInfo::kSweepTime - 50.0f / 60 + 0.05f);  // the sweep is over
    EXPECT_FALSE(trail->Following());
    game->Seconds(BladeTrail::kLifeTime);
    EXPECT_TRUE(trail->Points().empty()) << "gone soon after the sweep";
    const auto* line = trail->GetComponent<engine::LineRenderer>();
    ASSERT_NE(line, nullptr);
    // The trail's point list and the drawn line are separate, so the line has to be emptied as
    // well.
    EXPECT_EQ(line->positionCount(), 0);
}

TEST_F(ImpactTest, AKnockedOffBallFlashesWhiteAndBack) {
    StartBattle(1005);
    game->Seconds(0.5f);
    const DollInfo* doll = DollMgr::Instance().curDollInfo;
    ASSERT_TRUE(doll && !doll->miniBallDic.empty());
    // A ball with a colour of its own well away from white.
    MiniBallProxy* ball = nullptr;
    // Judges a ball by its brightest channel: (0.2, 0.4, 0.1) qualifies, (0.2, 0.6, 0.1) does not.
    // Balls without a colour override are passed over.
    for (const auto& [key, candidate] : doll->miniBallDic) {
        const auto* r = candidate->GetComponent<engine::MeshRenderer>();
        if (r && r->colorOverride() &&
            std::max({r->colorOverride()->r, r->colorOverride()->g, r->colorOverride()->b}) < 0.5f) {
            ball = candidate;
            break;
        }
    }
    ASSERT_NE(ball, nullptr);
    const auto* renderer = ball->GetComponent<engine::MeshRenderer>();
    // Copied by value before the hit, because the flash writes to the same override.
    const engine::Color own = *renderer->colorOverride();

    Send::SendMsg(SendType::BulletHit, {ball->gameObject(), 0.0f});
    // No frame runs between the message and these checks, so the fall and the white colour must be
    // set while the message is being sent.
    ASSERT_TRUE(ball->isBallFall);
    ASSERT_TRUE(renderer->colorOverride());
    const engine::Color white = *renderer->colorOverride();
    EXPECT_GT(std::min({white.r, white.g, white.b}), 0.99f) << "white at the knock";
    game->Seconds(MiniBallProxy::kFlashTime + 1.0f / 60);
    EXPECT_FALSE(ball->Flashing());
    ASSERT_TRUE(renderer->colorOverride());
    EXPECT_EQ(*renderer->colorOverride(), own) << "its own colour again";
}

}  // namespace
