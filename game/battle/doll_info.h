// DollInfo: the record of one doll in play. It binds a doll instance (the puppet's muscles, the
// animated body "doll", its body parts), turns weapon hits into ball hits (an area hit spreads
// along the balls' neighbour rings), counts broken links, computes the fill (the share of balls
// knocked off), plays the idle and death animations and posts the win once. Records are kept by
// the doll manager and reused once cleared.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/puppet_master.h"
#include "engine/base/enum_names.h"
#include "engine/scene/game_object.h"
#include "game/battle/ball_key.h"
#include "game/battle/doll_frame.h"
#include "game/battle/role_data_mgr.h"

class AnimCallBack;
class BallRootProxy;
class BodyProxy;
class LinkProxy;
class MiniBallProxy;

enum class DollState { None = 0, Idle = 1, Die = 2 };
ENGINE_ENUM_NAMES(DollState, {DollState::None, "None"}, {DollState::Idle, "Idle"}, {DollState::Die, "Die"});

enum class AnimState { None = 0, Idle = 1, Death = 2 };
ENGINE_ENUM_NAMES(AnimState, {AnimState::None, "None"}, {AnimState::Idle, "Idle"}, {AnimState::Death, "Death"});

class DollInfo {
public:
    DollInfo() = default;
    DollInfo(const DollInfo&) = delete;
    DollInfo& operator=(const DollInfo&) = delete;

    /// Bind the instance: puppet and muscles, the body "doll" with its parts list, animator and
    /// event relay. The instance is left inactive until SetData.
    void Init(engine::GameObject* itemGO, engine::Transform* destoryTR);
    /// Start the doll: idle animation, body placed at rest, parts bound.
    void SetData(int id);
    /// Tear the doll down: balls back to the pool, the debris and the instance destroyed.
    void ClearData();
    /// Keep the body's local rotation at zero (each battle frame).
    void ResetPart();
    /// A hit on the object hitGO with radius r (0: that ball only).
    void HitPart(engine::GameObject* hitGO, float r);
    /// Parts that have broken away leave the ragdoll too: their bodies stop holding up the rest,
    /// which falls to the floor where it is once it no longer hangs from a foot still standing.
    void LetGoBrokenParts();
    /// A link broke away; every link broken ends the doll.
    void TryDisconnectedMuscle(LinkProxy* linkProxy);
    /// Post the win when the fill reaches passPrecent (not after a win).
    void CheckWin();
    /// Every half second of the battle: a doll counts as beaten when what is left of it is out
    /// of reach — every remaining ball behind the aiming backdrop (beyond the streams and the
    /// blades), or a tenth of the doll or less lying flat on the floor behind where it stood
    /// (below the blades' low sweep and the thrown weapons' aim).
    void CheckRemnant();
    /// Whether every ball still on the doll lies deeper than depth (world z); false without any.
    bool RemnantBehind(float depth) const;
    /// Whether at most a tenth of the doll is left, all of it below kFlatHeight and deeper than
    /// standDepth; false without any ball left.
    bool RemnantFlatBehind(float standDepth) const;
    static constexpr float kFlatRemnantFill = 0.9f;
    static constexpr float kFlatHeight = 0.5f;
    static constexpr float kRemnantCheckTime = 0.5f;
    void PlayAnim(AnimState requested);
    /// Share of the doll's balls knocked off, 0..1 (not a number for a doll without balls).
    float GetFill() const;
    float GetPassFill() const { return GetFill(); }
    void OnAnimCallBackEvent(const std::string& name);

    engine::GameObject* ItemGO() const { return itemGO_.Get(); }
    engine::Transform* Trans() const { return trans_.Get(); }
    DollState State() const { return state_; }
    bool IsLeftBreak() const { return isLeftBreak_; }
    void SetIsLeftBreak(bool value) { isLeftBreak_ = value; }
    bool IsRightBreak() const { return isRightBreak_; }
    void SetIsRightBreak(bool value) { isRightBreak_ = value; }

    /// Balls at the start, over every bound part (reports).
    int OriginBallCount() const;

    int id = 0;
    float passPrecent = 1;
    engine::Ref<engine::Animator> animtor;
    engine::Ref<BodyProxy> bodyProxy;
    engine::Ref<engine::Transform> destoryTR;
    engine::Ref<engine::PuppetMaster> puppet;
    std::vector<engine::Muscle> muscleList;
    AnimState animState = AnimState::None;
    std::vector<LinkProxy*> breakList;
    std::vector<LinkProxy*> connectList;
    std::vector<engine::Ref<BallRootProxy>> ballRootProxyList;
    engine::Ref<AnimCallBack> callBack;
    float remnantTime_ = 0;  ///< seconds toward the next remnant check
    /// Whether every ball still on the doll lies where `where` says; false without any.
    bool AllRemaining(const std::function<bool(const engine::Vector3&)>& where) const;
    /// Every ball of the doll by key; the balls register themselves when their part is bound.
    std::unordered_map<BallKey, MiniBallProxy*> miniBallDic;
    /// The balls reached by the current area hit (hitBallOrder keeps the order they were reached).
    BallKeyMap<MiniBallProxy*> hitBallDic;
    std::vector<MiniBallProxy*> hitBallOrder;
    /// The balls the doll's frame took from the pool; they go back at the teardown.
    std::vector<DollFrame::PooledBall> pooledBalls;
    /// A ball of the doll being bound files itself under its key and its doll data record.
    void RegisterBall(MiniBallProxy& ball);

private:
    void InitChild();
    /// The area spread: the ball's rings with the full radius, every further level 0.05 less.
    void GetNear(float r, MiniBallProxy* ball, bool isFirst);
    void SetCollider(bool show);

    /// The doll data the balls were bound with, and the ball of each of its records.
    RoleDataMgr::TablePtr roleData_;
    std::vector<MiniBallProxy*> recordBalls_;
    engine::Ref<engine::GameObject> itemGO_;
    engine::Ref<engine::Transform> trans_;
    DollState state_ = DollState::None;
    bool isLeftBreak_ = false;
    bool isRightBreak_ = false;
};
