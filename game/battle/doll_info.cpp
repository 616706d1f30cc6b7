/*
 * Carries one doll through a battle, from binding its instance to tearing it down. Init finds the
 * puppet, body and animator and must come before SetData, which switches the doll on and has
 * InitChild set up the ball clusters and links. A hit enters at HitPart, spreads through GetNear
 * over the balls RegisterBall filed by record, and reports a change of fill. Breaking all links,
 * losing enough balls or leaving only a remnant behind the field leads to a GameWin message.
 * ClearData empties the shared lists for the next doll.
 */
#include "game/battle/doll_info.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <span>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/physics/physics.h"
#include "game/battle/ball_cluster.h"
#include "game/battle/battle_mgr.h"
#include "game/battle/doll_proxies.h"
#include "game/battle/link_proxy.h"
#include "game/core/send.h"

void DollInfo::Init(engine::GameObject* itemGO, engine::Transform* destory) {
    itemGO_ = itemGO;
    puppet = itemGO->GetComponentInChildren<engine::PuppetMaster>(true);
    muscleList.clear();
    if (puppet) muscleList = puppet->muscles();
    trans_ = itemGO->transform()->Find("doll");
    engine::Transform* body = trans_.Get();
    bodyProxy = body ? body->gameObject()->GetComponent<BodyProxy>() : nullptr;
    if (body) {
        callBack = body->gameObject()->GetComponent<AnimCallBack>();
        if (!callBack) callBack = &body->gameObject()->AddComponent<AnimCallBack>();
        callBack->AnimCallBackEvent.AddListener(this, &DollInfo::OnAnimCallBackEvent);
        animtor = body->gameObject()->GetComponent<engine::Animator>();
    }
    destoryTR = destory;
    itemGO->SetActive(false);
}

void DollInfo::SetData(int dollId) {
    state_ = DollState::Idle;
    id = dollId;
    // Takes effect when animState is None, as ClearData leaves it; PlayAnim ignores a request for
    // the state it is already in and anything after Death.
    PlayAnim(AnimState::Idle);
    if (engine::Transform* body = trans_.Get()) {
        body->SetLocalPosition(engine::Vector3(0));
        body->SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    }
    if (engine::GameObject* go = itemGO_.Get()) go->SetActive(true);
    InitChild();
    ResetPart();
}

void DollInfo::InitChild() {
    roleData_ = RoleDataMgr::Instance().Table();
    // One empty slot per record, sized before the clusters get their data: RegisterBall leaves out
    // a record beyond the end, and GetNear could then not reach that ball. No table means no slots
    // and so no spread.
    recordBalls_.assign(roleData_ ? roleData_->size() : 0, nullptr);
    miniBallDic.reserve(recordBalls_.size());
    if (BodyProxy* bodies = bodyProxy.Get()) {
        const std::vector<engine::Ref<engine::Transform>> parts = bodies->skinList;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            engine::Transform* part = parts[i].Get();
            if (!part) continue;
            // The place in skinList counts skipped entries too: with entry 2 missing, the part
            // after it still gets index 3.
            const int index = static_cast<int>(i);
            const std::string muscleName = part->parent() ? part->parent()->name() : std::string();
            const engine::Muscle* muscle = nullptr;
            for (const engine::Muscle& m : muscleList)
                if (m.name() == muscleName) muscle = &m;
            if (!muscle) {
                engine::Log::Error("muscle is null: " + muscleName);
                continue;
            }
            auto* cluster = part->gameObject()->GetComponent<BallRootProxy>();
            if (!cluster) cluster = &part->gameObject()->AddComponent<BallRootProxy>();
            cluster->SetData(destoryTR.Get(), this, *muscle, index);
            ballRootProxyList.emplace_back(cluster);
            // A cluster without a link still counts in GetFill, but not among the links that have
            // to break in TryDisconnectedMuscle.
            if (LinkProxy* link = cluster->linkProxy()) {
                connectList.push_back(link);
            } else {
                engine::Log::Error("linkProxy is null: " + part->name());
            }
        }
    }
    // The doll data of this build has been read by every part.
    Send::SendMsg(SendType::ClearDollData);
}

// Files the ball twice: by key, where a repeated key replaces the earlier ball, and by record for
// GetNear. A negative record goes into the key map only, so a spread does not find that ball.
void DollInfo::RegisterBall(MiniBallProxy& ball) {
    miniBallDic[ball.GetKey()] = &ball;
    const int record = ball.Record();
    if (record >= 0 && static_cast<std::size_t>(record) < recordBalls_.size())
        recordBalls_[static_cast<std::size_t>(record)] = &ball;
}

void DollInfo::ResetPart() {
    engine::Transform* body = trans_.Get();
    if (body && body->localEulerAngles() != engine::Vector3(0)) body->SetLocalEulerAngles(engine::Vector3(0));
}

void DollInfo::HitPart(engine::GameObject* hitGO, float r) {
    if (!hitGO) return;
    engine::Transform* parent = hitGO->transform()->parent();
    if (!parent || !parent->gameObject()->GetComponent<BallRootProxy>()) return;
    MiniBallProxy* hitBall = hitGO->GetComponent<MiniBallProxy>();
    if (!hitBall) return;
    if (BallRootProxy* cluster = hitBall->CurBallRootProxy()) cluster->Hit(hitBall);
    if (r > 0) {
        hitGO->SetName("HitBall");
        hitBallDic.clear();
        hitBallOrder.clear();
        // Collects the whole spread before hitting any of it, so the hits in the loop below cannot
        // change which balls are found.
        GetNear(r, hitBall, true);
        hitGO->SetName("hit" + std::to_string(hitBallDic.size()));
        for (MiniBallProxy* ball : hitBallOrder)
            if (!ball->isBallFall)
                if (BallRootProxy* cluster = ball->CurBallRootProxy()) cluster->Hit(ball);
    }
    Send::SendMsg(SendType::LevelFillChange);
}

void DollInfo::GetNear(float r, MiniBallProxy* ball, bool isFirst) {
    // Single precision throughout: the depth of the spread hangs on how r rounds.
    if (!isFirst) r = r + -0.05f;
    if (r <= 0) return;
    // Each step costs 0.05, and the second ring needs more than 0.05 left. From r = 0.12 the first
    // ball uses both rings, its neighbours go on with 0.07 and both rings, theirs with 0.02 and
    // the first ring only, and the next step, at -0.03, stops.
    const bool both = r - 0.05f > 0;
    // The rings are record indices of the doll data, shared and never changed during a hit.
    for (const std::span<const std::uint16_t> ring : {ball->nearStrList1(), ball->nearStrList2()}) {
        for (const std::uint16_t record : ring) {
            MiniBallProxy* near = record < recordBalls_.size() ? recordBalls_[record] : nullptr;
            // A ball already collected is not visited again, even if a shorter route would reach
            // it with more r left. The search goes deep first, so the order of rings and records
            // affects which balls are hit.
            if (!near || !hitBallDic.emplace(near->GetKey(), near)) continue;
            hitBallOrder.push_back(near);
            GetNear(r, near, false);
        }
        if (!both) break;
    }
}

void DollInfo::LetGoBrokenParts() {
    engine::PuppetMaster* body = puppet.Get();
    if (!body) return;
    for (const engine::Ref<BallRootProxy>& ref : ballRootProxyList) {
        const BallRootProxy* cluster = ref.Get();
        const LinkProxy* link = cluster ? cluster->linkProxy() : nullptr;
        // Goes by the link's own isBreak flag, not by breakList, and finds the muscle through its
        // joint.
        if (link && link->isBreak) body->DisconnectMuscle(body->MuscleIndex(cluster->Muscle().joint.Get()));
    }
}

// Only counts the break; LetGoBrokenParts does the disconnecting. With five links the first four
// calls just add to breakList, and the fifth plays the death and reports the win. A link reported
// twice is counted once, so neither happens early or again.
void DollInfo::TryDisconnectedMuscle(LinkProxy* linkProxy) {
    if (std::find(connectList.begin(), connectList.end(), linkProxy) == connectList.end()) {
        engine::Log::Error("Linkproxy is null!");
        return;
    }
    if (std::find(breakList.begin(), breakList.end(), linkProxy) != breakList.end()) return;
    breakList.push_back(linkProxy);
    if (breakList.size() < connectList.size()) return;
    PlayAnim(AnimState::Death);
    Send::SendMsg(SendType::LevelFillChange);
    if (BattleMgr::Instance().State() != BattleState::GameOver) Send::SendMsg(SendType::GameWin);
}

void DollInfo::CheckWin() {
    if (BattleMgr::Instance().State() == BattleState::GameOver) return;
    if (GetFill() >= passPrecent) Send::SendMsg(SendType::GameWin);
}

bool DollInfo::AllRemaining(const std::function<bool(const engine::Vector3&)>& where) const {
    bool any = false;
    for (const engine::Ref<BallRootProxy>& ref : ballRootProxyList) {
        const BallRootProxy* cluster = ref.Get();
        if (!cluster) continue;
        for (const MiniBallProxy* ball : cluster->BallList) {
            if (ball->isBallFall) continue;
            if (!where(ball->transform()->position())) return false;
            any = true;
        }
    }
    // False when no ball is left, so an empty doll does not pass as lying behind something.
    return any;
}

bool DollInfo::RemnantBehind(float depth) const {
    return AllRemaining([depth](const engine::Vector3& p) { return p.z > depth; });
}

bool DollInfo::RemnantFlatBehind(float standDepth) const {
    // The fill must be high enough as well, or a hardly damaged doll lying there would count as
    // beaten.
    return GetFill() >= kFlatRemnantFill &&
           AllRemaining([standDepth](const engine::Vector3& p) { return p.y < kFlatHeight && p.z > standDepth; });
}

namespace {
// The depth of the aiming backdrop straight ahead of from, if there is one.
std::optional<float> BackdropDepth(const engine::Vector3& from) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(from, engine::Vector3(0, 0, 1), hit, 50, engine::LayerMask::GetMask({"Click"})))
        return std::nullopt;
    return hit.point.z;
}
}  // namespace

void DollInfo::CheckRemnant() {
    remnantTime_ += engine::Time::deltaTime();
    if (remnantTime_ < kRemnantCheckTime) return;
    // Reset before the state test, so outside Game the wait starts over as well, and the next
    // check comes a full kRemnantCheckTime later.
    remnantTime_ = 0;
    if (BattleMgr::Instance().State() != BattleState::Game) return;
    // From the front edge of the field, level with the doll's middle.
    const std::optional<float> backdrop = BackdropDepth(engine::Vector3(0, 1, 0));
    if (backdrop && RemnantBehind(*backdrop)) {
        engine::Log::Info("doll {}: what is left of it lies behind the backdrop; it is beaten", id);
        Send::SendMsg(SendType::GameWin);
        return;
    }
    const engine::Transform* stand = Trans();
    if (stand && RemnantFlatBehind(stand->position().z)) {
        engine::Log::Info("doll {}: what is left of it lies flat on the floor behind its place; it is beaten", id);
        Send::SendMsg(SendType::GameWin);
    }
}

float DollInfo::GetFill() const {
    int total = 0, left = 0;
    for (const engine::Ref<BallRootProxy>& ref : ballRootProxyList)
        if (const BallRootProxy* cluster = ref.Get()) {
            total += cluster->OriginBallCount();
            left += cluster->CurrentBallCount();
        }
    // The share of balls gone: 200 at the start and 150 left give 0.25. The casts keep the
    // division from cutting off to whole numbers.
    return (static_cast<float>(total) - static_cast<float>(left)) / static_cast<float>(total);
}

int DollInfo::OriginBallCount() const {
    int total = 0;
    for (const engine::Ref<BallRootProxy>& ref : ballRootProxyList)
        if (const BallRootProxy* cluster = ref.Get()) total += cluster->OriginBallCount();
    return total;
}

void DollInfo::PlayAnim(AnimState requested) {
    // Death is final until the doll is cleared.
    if (requested == animState || animState == AnimState::Death) return;
    if (isLeftBreak_ && isRightBreak_ && requested != AnimState::Death) return;
    animState = requested;
    engine::Animator* animator = animtor.Get();
    switch (requested) {
        case AnimState::None:
            break;
        case AnimState::Idle:
            if (animator) animator->SetTrigger("Idle");
            break;
        case AnimState::Death:
            // Without a controller no animation would report DeathOver, and colliders switched off
            // here would stay off.
            if (animator && animator->hasController()) {
                // The falling doll cannot be hit until its animation says it lies still.
                SetCollider(false);
                animator->SetBool("Death", true);
            }
            break;
    }
}

void DollInfo::OnAnimCallBackEvent(const std::string& name) {
    if (name == "DeathOver") SetCollider(true);
}

void DollInfo::SetCollider(bool show) {
    for (const engine::Ref<BallRootProxy>& ref : ballRootProxyList)
        if (BallRootProxy* cluster = ref.Get()) cluster->SetCollider(show);
}

void DollInfo::ClearData() {
    miniBallDic.clear();
    // The record slots and the hit lists refer to ball components that Recycle destroys further
    // down, so they are emptied in the same teardown.
    recordBalls_.clear();
    roleData_.reset();
    if (engine::Animator* animator = animtor.Get(); animator && animator->hasController())
        animator->SetBool("Death", false);
    breakList.clear();
    connectList.clear();
    hitBallDic.clear();
    hitBallOrder.clear();
    isLeftBreak_ = isRightBreak_ = false;
    // ResetBall has to run while the clusters and their balls still exist, so before the recycling
    // and destroying below.
    for (const engine::Ref<BallRootProxy>& ref : ballRootProxyList)
        if (BallRootProxy* cluster = ref.Get()) cluster->ResetBall();
    ballRootProxyList.clear();
    // Out of the debris and the instance before they go.
    DollFrame::Recycle(pooledBalls);
    if (engine::Transform* debris = destoryTR.Get()) {
        // A copy, because destroying a child at once takes it out of the list being walked.
        const std::vector<engine::Transform*> children = debris->children();
        for (engine::Transform* child : children) engine::Object::DestroyImmediate(child->gameObject());
    }
    if (engine::GameObject* go = itemGO_.Get()) engine::Object::Destroy(go);
    animState = AnimState::None;
    itemGO_.Reset();
    state_ = DollState::None;
}
