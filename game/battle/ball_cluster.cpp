/*
 * Turns hits on a doll's skin into falling balls and broken parts. SetData binds a part's
 * children; Hit then pushes the ragdoll body, sends the ball through HideBall into its fall, and
 * calls Break once enough balls are gone. A link that breaks by itself enters through OnBreakEvent
 * instead, which also reports progress. The part's hit list, holding each ball once, drives both
 * the break test and the remaining count. From FallDownBall on, a ball moves itself in Update
 * through fall, hop, slide and a short wait, until it is deactivated.
 */
#include "game/battle/ball_cluster.h"

#include <algorithm>
#include <cmath>

#include "engine/base/format.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "game/battle/doll_info.h"
#include "game/battle/doll_mgr.h"
#include "game/battle/link_proxy.h"
#include "game/core/game_layers.h"
#include "game/core/object_pool.h"
#include "game/core/send.h"
#include "game/economy/settings_mgr.h"

namespace {

// Case counts: "left" is not found in "Left".
bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// One unit toward zero, stopping at zero: 3 → 2, −2.5 → −1.5, 0.4 → 0.
float TowardZero(float v) {
    if (v > 0) return std::max(0.0f, v - 1);
    if (v < 0) return std::min(0.0f, v + 1);
    return 0;
}

// The result is not a unit vector: it can be anything from zero to about 7.07 long. FallDownBall
// normalises it for the drift, while StartSlide uses the full length.
engine::Vector3 DrawDirection() {
    const float x = engine::Random::Range(-5.0f, 5.0f);
    const float z = engine::Random::Range(-5.0f, 5.0f);
    return {x, 0, z};
}

}  // namespace

// BallRootProxy

void BallRootProxy::SetData(engine::Transform* destory, DollInfo* doll, const engine::Muscle& muscle, int index) {
    bodyIndex = index;
    muscle_ = muscle;
    isBreak = false;
    forceRB = muscle.rigidbody;
    // The listener is added only when the link is first found, so binding the same part again does
    // not make one break call OnBreakEvent twice.
    if (!linkProxy_) {
        linkProxy_ = GetComponent<LinkProxy>();
        if (LinkProxy* link = linkProxy_.Get()) link->breakEvent.AddListener(this, &BallRootProxy::OnBreakEvent);
    }
    BallList.clear();
    state_ = ItemViewState::Use;
    destoryTR = destory;

    const RoleDataMgr& roleData = RoleDataMgr::Instance();
    const RoleDataTable* table = roleData.Table().get();
    const std::vector<engine::Transform*> children = transform()->children();
    // The index counts the bones too: with a bone as child 0, the first ball is number 1. The doll
    // data is looked up by this child number, so reordering a part's children changes which record
    // a ball gets.
    for (int i = 0; i < static_cast<int>(children.size()); ++i) {
        engine::GameObject* child = children[static_cast<std::size_t>(i)]->gameObject();
        if (Contains(child->name(), "bone")) {
            boneList.emplace_back(child->transform());
            continue;
        }
        auto* sphere = child->GetComponent<engine::SphereCollider>();
        if (!sphere) sphere = &child->AddComponent<engine::SphereCollider>();
        // A trigger reports contacts without pushing back, so the skin does not disturb the
        // ragdoll's own physics.
        sphere->SetIsTrigger(true);
        child->SetTag("Ball");
        auto* ball = child->GetComponent<MiniBallProxy>();
        if (!ball) ball = &child->AddComponent<MiniBallProxy>();
        const int record = table ? table->Find(bodyIndex, i) : -1;
        // A ball the doll data does not know ends the part's set-up: the children after it stay
        // as they are and the counts keep their earlier values. Without any doll data every
        // ball is bound, with no neighbours, so the doll can still be beaten.
        if (record < 0 && !roleData.DataMissing()) return;
        ball->InitData(roleData.Table(), record);
        ball->InitBall(bodyIndex, i, doll);
        ball->SetShowLayer();
        BallList.push_back(ball);
    }
    originBallCount = static_cast<int>(BallList.size());
    // The fraction is cut off: 7 balls give 3, so the third ball knocked off breaks the part. A
    // single ball gives 0, and the first hit is enough.
    breakCount = static_cast<int>(static_cast<float>(originBallCount) * 0.5f);
}

// Works in three stages: the push, the knock-off, and the break test against the hit list that
// HideBall has just extended. The push and the test also happen for a ball that is already
// falling.
void BallRootProxy::Hit(MiniBallProxy* ball) {
    if (!ball) return;
    // A shot that reaches several balls of a part in one frame pushes its body once, not once per
    // ball.
    if (atkTime <= 0) {
        if (engine::Rigidbody* body = forceRB.Get()) body->AddForceAtPosition(force, ball->transform()->position());
        atkTime = WaitATKTime;
    }
    // The balls the hit itself knocks off flash; those of a part that breaks away just drop.
    if (!ball->isBallFall) {
        HideBall(ball);
        ball->Flash();
    }
    Send::SendMsg(SendType::StartContinuousHaptic);
    if (static_cast<int>(hitBallList.size()) < breakCount) return;
    if (LinkProxy* link = linkProxy_.Get()) link->TryBreakLink(destoryTR.Get(), true);
    const std::string& name = gameObject()->name();
    // The name decides whether the doll loses a leg: "leftLeg" reports the left one, "rightFoot"
    // the other, and a name containing "spine" reports none even if "Leg" is in it.
    if (!Contains(name, "spine") && (Contains(name, "Leg") || Contains(name, "Foot")))
        DollMgr::Instance().BreakLeg(Contains(name, "left"));
    Break();
}

void BallRootProxy::HideBall(MiniBallProxy* ball) {
    if (!ball || ball->isBallFall) return;
    // CurrentBallCount subtracts the size of this list from the original count, so a ball entered
    // twice would be counted as two lost.
    if (!ball->inHitList_) {
        ball->inHitList_ = true;
        hitBallList.push_back(ball);
    }
    // Its collider goes off before the move: a live ball moved under the debris root would first
    // be filed into a collision group there, only to be taken out again at once.
    ball->SetColliderState(false);
    ball->transform()->SetParent(destoryTR.Get(), true);
    ball->SetHideLayer();
    ball->FallDownBall();
}

void BallRootProxy::Break() {
    if (isBreak) return;
    SettingsMgr::Instance()->PlaySound(SoundType::Break);
    // Set before the links and balls are touched, so a break event arriving during the work below
    // finds the part already broken and returns.
    isBreak = true;
    for (const engine::Ref<engine::Transform>& boneRef : boneList) {
        engine::Transform* bone = boneRef.Get();
        if (!bone) continue;
        bone->SetParent(destoryTR.Get(), true);
        engine::GameObject* go = bone->gameObject();
        // The bone's solid collider waits switched off while the part is on the doll.
        for (engine::Collider* collider : go->GetComponents<engine::Collider>()) collider->SetEnabled(true);
        LinkProxy::FallFree(go);
    }
    state_ = ItemViewState::None;
    // Iterates over a copy, so the loop stays valid even if BallList changes while balls are being
    // dropped.
    const std::vector<MiniBallProxy*> balls = BallList;
    // Balls already falling are passed over; the others join the hit list, which brings
    // CurrentBallCount to 0 for a fully bound part.
    for (MiniBallProxy* ball : balls) HideBall(ball);
    // Sent last, when bones and balls have already left the part. The argument is null if the part
    // has no link.
    Send::SendMsg(SendType::DisconnectMuscle, {linkProxy_.Get()});
}

// Break comes first so that the ball counts are final when LevelFillChange is handled and CheckWin
// runs. A part already broken by hits returns here without either.
void BallRootProxy::OnBreakEvent() {
    if (isBreak) return;
    Break();
    Send::SendMsg(SendType::LevelFillChange);
    if (DollInfo* doll = DollMgr::Instance().curDollInfo) doll->CheckWin();
}

void BallRootProxy::SetCollider(bool show) {
    // Knocked-off balls keep their colliders off: only balls still on the doll come back.
    for (MiniBallProxy* ball : BallList)
        if (!show || !ball->inHitList_) ball->SetColliderState(show);
}

void BallRootProxy::ResetBall() {
    engine::Routines::StopAll(*this);
    for (MiniBallProxy* ball : BallList) ball->Recycle();
    BallList.clear();
}

// wantsUpdate asks for this only while atkTime is above 0, so an idle part costs nothing. A wait
// of 0.2 s lasts about 12 frames at 60 a second and may end slightly below 0, which Hit accepts.
void BallRootProxy::Update() {
    if (atkTime > 0) atkTime -= engine::Time::deltaTime();
}

// MiniBallProxy

void MiniBallProxy::InitBall(int body, int index, DollInfo* doll) {
    bodyIndex = body;
    miniBallIndex = index;
    isJump = isBallFall = isBallMove = hasJump = false;
    spCollider = GetComponent<engine::SphereCollider>();
    engine::Transform* parent = transform()->parent();
    // The part is remembered now because HideBall later moves the ball under the debris root,
    // where its parent no longer leads back to the part.
    root_ = parent ? parent->gameObject()->GetComponent<BallRootProxy>() : nullptr;
    // Registration needs the two key numbers set above, since GetKey is built from them.
    if (doll) doll->RegisterBall(*this);
}

std::span<const std::uint16_t> MiniBallProxy::nearStrList1() const {
    return data_ ? data_->Ring(record_, 0) : std::span<const std::uint16_t>{};
}
std::span<const std::uint16_t> MiniBallProxy::nearStrList2() const {
    return data_ ? data_->Ring(record_, 1) : std::span<const std::uint16_t>{};
}

std::vector<std::uint16_t> MiniBallProxy::GetNearList(float r, bool /*isFirst*/) const {
    const std::span<const std::uint16_t> first = nearStrList1(), second = nearStrList2();
    std::vector<std::uint16_t> records(first.begin(), first.end());
    // A radius of 0.05 or less reaches the first ring only; 0.2 takes in both, the nearer ring
    // still in front.
    if (r - 0.05f > 0 && !second.empty()) records.insert(records.end(), second.begin(), second.end());
    return records;
}

void MiniBallProxy::FallDownBall() {
    SetColliderState(false);
    isBallFall = true;
    fallTime = 0;
    originDir = DrawDirection();
    // The zero check keeps normalize from dividing by a zero length. With downMulH at 1, a draw of
    // (3, 0, 4) drifts at (0.6, 0, 0.8), while originDir keeps the full (3, 0, 4) for the slide.
    moveDir = glm::length(originDir) > 0 ? glm::normalize(originDir) * downMulH : engine::Vector3(0);
}

void MiniBallProxy::SetShowLayer() {
    gameObject()->SetLayer(GameLayer::Skin);
}
void MiniBallProxy::SetHideLayer() {
    gameObject()->SetLayer(GameLayer::HitBall);
}

void MiniBallProxy::SetColliderState(bool on) {
    if (engine::SphereCollider* c = spCollider.Get()) c->SetEnabled(on);
}

void MiniBallProxy::Recycle() {
    // Puts the ball's colour back before the object goes to the pool, so it is not handed on half
    // white.
    EndFlash();
    isBallFall = false;
    ObjectPool::Instance().Recycle(gameObject(), false);
}

void MiniBallProxy::Flash() {
    if (!renderer_) renderer_ = GetComponent<engine::MeshRenderer>();
    const engine::MeshRenderer* renderer = renderer_.Get();
    if (!renderer) return;
    // Saved only when no flash is running; otherwise a second knock would store the whitened
    // colour as the ball's own. An empty value means the renderer had no override.
    if (!flashing_) ownColor_ = renderer->colorOverride();
    flashing_ = true;
    flashTime_ = 0;
    // Zero elapsed time gives full white, so the flash shows in the frame of the hit rather than
    // at the next Update.
    UpdateFlash(0);
}

void MiniBallProxy::UpdateFlash(float dt) {
    if (!flashing_) return;
    engine::MeshRenderer* renderer = renderer_.Get();
    flashTime_ += dt;
    if (!renderer || flashTime_ >= kFlashTime) {
        EndFlash();
        return;
    }
    const engine::Material* material = renderer->sharedMaterial();
    const engine::Color own = ownColor_ ? *ownColor_ : material ? material->color : engine::Color::white();
    // White at the knock, staying bright for a few frames, then back to the ball's colour.
    const float f = flashTime_ / kFlashTime;
    // The square holds the white early on: halfway through, f is 0.5 and w is 0.75, so a channel
    // of 0.2 is drawn at 0.8. Alpha is left alone.
    const float w = 1 - f * f;
    renderer->SetPropertyColor(
        "_Color", engine::Color(own.r + (1 - own.r) * w, own.g + (1 - own.g) * w, own.b + (1 - own.b) * w, own.a));
}

void MiniBallProxy::EndFlash() {
    if (!flashing_) return;
    flashing_ = false;
    engine::MeshRenderer* renderer = renderer_.Get();
    if (!renderer) return;
    if (ownColor_) {
        renderer->SetPropertyColor("_Color", *ownColor_);
    } else {
        // Without an earlier override the property is removed rather than set, so the shared
        // material's colour shows through again.
        renderer->ClearPropertyColors();
    }
}

void MiniBallProxy::StartJump() {
    isJump = true;
    jumpTime = 0;
    // Stays true after the hop ends, which is what limits a ball to one; InitBall clears it.
    hasJump = true;
    JumpSpeed = engine::Random::Range(0.75f, 2.0f);
}

void MiniBallProxy::StartSlide() {
    isBallMove = true;
    // Serves as both the slide's timer and a factor of its speed, so the slide slows evenly as the
    // timer runs down.
    groundTime = engine::Random::Range(0.25f, 1.5f);
    GroundMoveSpeed = engine::Random::Range(0.25f, 0.7f);
    if (originDir == engine::Vector3(0)) originDir = DrawDirection();
    moveDir = originDir * downMulH;
    // Uses the drawn length, not the unit drift: a moveDir of (3, 0, -0.4) slides along (2, 0, 0),
    // and a draw within one unit of zero on both axes does not slide at all.
    groundDir = {TowardZero(moveDir.x), 0, TowardZero(moveDir.z)};
}

// The stages follow each other without waiting for the next frame: a landing can start the hop,
// and the hop's end the slide, in one call. They all work on the copy p, which is written back
// once.
void MiniBallProxy::Update() {
    if (!isBallFall) return;
    const float dt = engine::Time::deltaTime();
    UpdateFlash(dt);
    engine::Transform* t = transform();
    engine::Vector3 p = t->position();

    // Falling, whenever above the floor (the hop included), on an ever-growing fall time.
    if (p.y > 0) {
        fallTime += dt;
        // The fall speed grows with the square of the time: with the defaults, after 0.5 s it is
        // 1.5 × 9.8 × 0.25, about 3.7 units a second.
        p.y = std::max(0.0f, p.y - downMulV * gravity * fallTime * fallTime * dt);
        p.x += moveDir.x * dt;
        p.z += moveDir.z * dt;
        if (p.y <= 0) {
            p.y = 0;
            if (!hasJump) StartJump();
        }
    } else if (!hasJump) {
        StartJump();
    }
    // The one hop, on top of the fall of the same frame.
    if (isJump) {
        jumpTime += dt;
        // Rises while JumpSpeed exceeds the growing pull. The fall above keeps acting with the
        // fallTime already built up, so a ball dropped from higher hops lower, and the drift is
        // added by both blocks while it is in the air.
        p.y = std::max(0.0f, p.y + (JumpSpeed - jumpTime * jumpTime * downMulV * gravity) * dt);
        p.x += moveDir.x * dt;
        p.z += moveDir.z * dt;
        if (p.y <= 0) {
            p.y = 0;
            isJump = false;
            StartSlide();
        }
    }
    // Sliding to a stop; the frame the timer runs out still moves once.
    if (isBallMove) {
        if (groundTime < 0) {
            isBallMove = false;
            isHide = true;
            groundTime = 0;
        }
        // With groundTime 1 and GroundMoveSpeed 0.5 the slide lasts about 2 s; along a groundDir
        // of 2 it begins near 2 × 0.225 = 0.45 units a second.
        groundTime -= dt * GroundMoveSpeed;
        p += groundTime * groundDir * dt * groundMoveMul;
    }
    t->SetPosition(p);
    // Positions exactly on an edge still count as inside. A ball beyond it skips the waiting time
    // below.
    if (p.z < kFieldMinZ || p.z > kFieldMaxZ || p.x > kFieldMaxX || p.x < kFieldMinX) {
        gameObject()->SetActive(false);
        return;
    }
    if (isHide) {
        // The countdown begins in the frame the slide ends, so with hideTime at 1 the ball lies
        // still for about a second.
        hideTime -= dt;
        if (hideTime <= 0) {
            isHide = false;
            gameObject()->SetActive(false);
        }
    }
}
