// The ball clusters that make a doll's skin. BallRootProxy sits on each body part and owns its
// balls (children in child order, "bone" children aside): a hit pushes the part's ragdoll body
// (at most once per WaitATKTime), knocks the ball off, and at half the balls breaks the part away,
// freeing its bones and dropping the rest of its balls. MiniBallProxy sits on each ball: a
// knocked-off ball drops, hops once on the floor, slides, and vanishes, moved by hand each frame
// (only falling balls do any work).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/anim/puppet_master.h"
#include "engine/base/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/battle/link_proxy.h"
#include "game/battle/role_data_mgr.h"
#include "game/weapons/weapon_types.h"

namespace engine {
class MeshRenderer;
class Rigidbody;
class SphereCollider;
class Transform;
}  // namespace engine

class DollInfo;
class MiniBallProxy;

class BallRootProxy : public engine::Behaviour {
public:
    /// Bind the part: its balls from the children (each given a trigger sphere, the tag "Ball"
    /// and a MiniBallProxy, registered in doll's ball map under its key) until a child has no
    /// role data, and its bones.
    void SetData(engine::Transform* destoryTR, DollInfo* doll, const engine::Muscle& muscle, int bodyIndex);
    /// A weapon hit on one of the part's balls: push, knock off, maybe break the part.
    void Hit(MiniBallProxy* ball);
    /// Knock one ball off (no push, no break check); nothing if it is already falling.
    void HideBall(MiniBallProxy* ball);
    /// Break the part away, once: bones fall free, the remaining balls drop, DisconnectMuscle.
    void Break();
    /// The link's break event.
    /// The part falls apart on its own (a second after breaking away, or on touching the floor):
    /// the doll's progress changes, and may complete it.
    void OnBreakEvent();
    /// Every ball's collider on or off.
    void SetCollider(bool show);
    /// Hand every ball back to the pool and forget them (the doll is being cleared).
    void ResetBall();

    int OriginBallCount() const { return originBallCount; }
    int CurrentBallCount() const { return originBallCount - static_cast<int>(hitBallList.size()); }

    LinkProxy* linkProxy() const { return linkProxy_.Get(); }
    ItemViewState State() const { return state_; }
    const engine::Muscle& Muscle() const { return muscle_; }

    void Update() override;
    bool wantsUpdate() const override { return atkTime > 0; }

    bool isBreak = false;
    engine::Ref<engine::Transform> destoryTR;  ///< the doll's debris root
    int breakCount = 0;                        ///< hit balls at which the part breaks: ⌊balls × 0.5⌋
    std::vector<engine::Ref<engine::Transform>> boneList;
    /// Balls hit so far, each once. Balls live as long as their doll: the doll's teardown resets
    /// every cluster before it destroys anything, so these stay valid.
    std::vector<MiniBallProxy*> hitBallList;
    engine::Ref<engine::Rigidbody> forceRB;  ///< the muscle's ragdoll body; hits push it
    std::vector<MiniBallProxy*> BallList;    ///< the balls in child order
    float WaitATKTime = 0.2f;                ///< seconds between two pushes
    float atkTime = 0;                       ///< seconds until the part can be pushed again
    int originBallCount = 1;
    engine::Vector3 force{0, 0, 200};  ///< newtons, world, applied at the hit ball for one step
    int bodyIndex = 0;

private:
    engine::Ref<LinkProxy> linkProxy_;
    ItemViewState state_ = ItemViewState::None;
    engine::Muscle muscle_;
};

class MiniBallProxy : public engine::Behaviour {
public:
    /// The field's edges: a ball that leaves them while falling is gone at once.
    static constexpr float kFieldMinX = -3, kFieldMaxX = 3, kFieldMinZ = 0, kFieldMaxZ = 6.7f;

    /// Take the ball's record in the doll data (shared, not copied); record −1 for none.
    void InitData(const RoleDataMgr::TablePtr& table, int record) {
        data_ = record >= 0 ? table : nullptr;
        record_ = data_ ? record : -1;
    }
    /// Store the key numbers, reset the fall, find the collider and the part; with a doll,
    /// register in its ball map.
    void InitBall(int body, int index, DollInfo* doll);
    BallKey GetKey() const { return MakeBallKey(bodyIndex, miniBallIndex); }
    /// The ball's record in the doll data, or −1.
    int Record() const { return record_; }
    /// A copy of the first ring, followed by the second when r − 0.05 > 0 and it is not empty.
    std::vector<std::uint16_t> GetNearList(float r, bool isFirst) const;
    /// The rings as record indices of the doll data, nearest first (empty without a record).
    std::span<const std::uint16_t> nearStrList1() const;
    std::span<const std::uint16_t> nearStrList2() const;

    /// Start the fall: collider off, a random horizontal drift.
    void FallDownBall();
    /// The knock's flash: white at once, back to the ball's own colour over kFlashTime.
    void Flash();
    void SetShowLayer();
    void SetHideLayer();
    void SetColliderState(bool on);
    /// Back to the pool (deactivated where it is; the doll's teardown destroys it).
    void Recycle();

    /// Seconds a knocked-off ball takes from white back to its own colour.
    static constexpr float kFlashTime = 0.1f;
    /// Whether the ball is still flashing from its knock.
    bool Flashing() const { return flashing_; }

    BallRootProxy* CurBallRootProxy() const { return root_.Get(); }

    void Update() override;
    bool wantsUpdate() const override { return isBallFall; }

    bool isBallFall = false;
    bool isBallMove = false;
    float fallTime = 0;
    float jumpTime = 0;
    float groundTime = 0;
    bool hasJump = false;
    engine::Vector3 moveDir{0};    ///< horizontal drift per second while falling and hopping
    engine::Vector3 originDir{0};  ///< the drift direction drawn at the fall
    float gravity = 9.8f;
    float downMulH = 1;
    float downMulV = 1.5f;
    float groundMoveMul = 0.225f;
    bool isJump = false;
    float GroundMoveSpeed = 1;
    float JumpSpeed = 1;
    bool isHide = false;
    float hideTime = 1;
    engine::Ref<engine::SphereCollider> spCollider;
    engine::Vector3 groundDir{0};
    int bodyIndex = 0;
    int miniBallIndex = 0;

private:
    friend class BallRootProxy;
    void StartJump();
    void StartSlide();
    /// The flash one frame on; the ball's own colour comes back when it ends.
    void UpdateFlash(float dt);
    void EndFlash();

    bool inHitList_ = false;  ///< counted in its part's hitBallList
    bool flashing_ = false;
    float flashTime_ = 0;                    ///< seconds since the knock, while flashing
    std::optional<engine::Color> ownColor_;  ///< the renderer's colour before the flash
    engine::Ref<engine::MeshRenderer> renderer_;
    engine::Ref<BallRootProxy> root_;
    RoleDataMgr::TablePtr data_;
    int record_ = -1;
};
