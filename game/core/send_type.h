// Every message type of the bus, with its number, and below it the payload each one carries
// (PayloadOf): the one place that says what a sender puts in the argument array and a handler
// reads from it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/enum_names.h"

enum class SendType {
    TimeUpdate = 1,
    LoadingProgress = 2,
    SignChane = 3,
    GradeChange = 4,
    ExpChange = 5,
    GoldChange = 6,
    ScoreChange = 7,
    RoleChange = 8,
    SignDayChange = 9,
    TryUnLockItem = 10,
    UnLockItemSuccess = 11,
    UseItemChange = 12,
    TaskComplete = 13,
    TaskValueChange = 14,
    AddExp = 15,
    CanGradeUp = 16,
    LevelChange = 17,
    ClearComplete = 18,
    RestartGame = 19,
    AddLevel = 20,
    TryCreateLevel = 21,
    LevelCreateComplete = 22,
    CtrlDown = 23,
    CtrlUp = 24,
    CtrlDrag = 25,
    BulletHit = 26,
    CreateBullet = 27,
    GameWin = 28,
    WeaponFollow = 29,
    WeaponFollowRelatives = 30,
    DisconnectMuscle = 31,
    PlayerCtrlUp = 32,
    ReBuildBody = 33,
    HitAnim = 34,
    BreakLeftLeg = 35,
    BreakRightLeg = 36,
    HitComplete = 37,
    HitPart = 38,
    StageLevelChange = 39,
    SyncFocus = 40,
    HideFocus = 41,
    CreateArrowBullet = 42,
    ArcherShot = 43,
    AddOverAdReward = 44,
    AddOverReward = 45,
    ChooseWeapon = 46,
    UseWeaponChange = 47,
    RefreshWeaponView = 48,
    TryUseWeapon = 49,
    UnlockNewWeapon = 50,
    ChangeState = 51,
    DisableNewWeaponState = 52,
    DisableTryWeaponState = 53,
    LevelFillChange = 54,
    EnterVipLevel = 55,
    SkipVipLevel = 56,
    GreenScreenChange = 57,
    ChangeLevel = 58,
    UnLockWeaponClick = 59,
    GreenScreenClick = 60,
    UnlockAllWeaponChange = 61,
    HideUIChange = 62,
    HideUIClick = 63,
    TryLoadRoleData = 64,
    AlreadyRate = 65,
    CheckRate = 66,
    StartContinuousHaptic = 67,
    StopContinuousHaptic = 68,
    BackHome = 69,
    ClearDollData = 70,
    ChooseLevel = 71,
    RefreshForce = 72,
};

// One line per message.
// clang-format off
ENGINE_ENUM_NAMES(SendType,
                  {SendType::TimeUpdate, "TimeUpdate"},
                  {SendType::LoadingProgress, "LoadingProgress"},
                  {SendType::SignChane, "SignChane"},
                  {SendType::GradeChange, "GradeChange"},
                  {SendType::ExpChange, "ExpChange"},
                  {SendType::GoldChange, "GoldChange"},
                  {SendType::ScoreChange, "ScoreChange"},
                  {SendType::RoleChange, "RoleChange"},
                  {SendType::SignDayChange, "SignDayChange"},
                  {SendType::TryUnLockItem, "TryUnLockItem"},
                  {SendType::UnLockItemSuccess, "UnLockItemSuccess"},
                  {SendType::UseItemChange, "UseItemChange"},
                  {SendType::TaskComplete, "TaskComplete"},
                  {SendType::TaskValueChange, "TaskValueChange"},
                  {SendType::AddExp, "AddExp"},
                  {SendType::CanGradeUp, "CanGradeUp"},
                  {SendType::LevelChange, "LevelChange"},
                  {SendType::ClearComplete, "ClearComplete"},
                  {SendType::RestartGame, "RestartGame"},
                  {SendType::AddLevel, "AddLevel"},
                  {SendType::TryCreateLevel, "TryCreateLevel"},
                  {SendType::LevelCreateComplete, "LevelCreateComplete"},
                  {SendType::CtrlDown, "CtrlDown"},
                  {SendType::CtrlUp, "CtrlUp"},
                  {SendType::CtrlDrag, "CtrlDrag"},
                  {SendType::BulletHit, "BulletHit"},
                  {SendType::CreateBullet, "CreateBullet"},
                  {SendType::GameWin, "GameWin"},
                  {SendType::WeaponFollow, "WeaponFollow"},
                  {SendType::WeaponFollowRelatives, "WeaponFollowRelatives"},
                  {SendType::DisconnectMuscle, "DisconnectMuscle"},
                  {SendType::PlayerCtrlUp, "PlayerCtrlUp"},
                  {SendType::ReBuildBody, "ReBuildBody"},
                  {SendType::HitAnim, "HitAnim"},
                  {SendType::BreakLeftLeg, "BreakLeftLeg"},
                  {SendType::BreakRightLeg, "BreakRightLeg"},
                  {SendType::HitComplete, "HitComplete"},
                  {SendType::HitPart, "HitPart"},
                  {SendType::StageLevelChange, "StageLevelChange"},
                  {SendType::SyncFocus, "SyncFocus"},
                  {SendType::HideFocus, "HideFocus"},
                  {SendType::CreateArrowBullet, "CreateArrowBullet"},
                  {SendType::ArcherShot, "ArcherShot"},
                  {SendType::AddOverAdReward, "AddOverAdReward"},
                  {SendType::AddOverReward, "AddOverReward"},
                  {SendType::ChooseWeapon, "ChooseWeapon"},
                  {SendType::UseWeaponChange, "UseWeaponChange"},
                  {SendType::RefreshWeaponView, "RefreshWeaponView"},
                  {SendType::TryUseWeapon, "TryUseWeapon"},
                  {SendType::UnlockNewWeapon, "UnlockNewWeapon"},
                  {SendType::ChangeState, "ChangeState"},
                  {SendType::DisableNewWeaponState, "DisableNewWeaponState"},
                  {SendType::DisableTryWeaponState, "DisableTryWeaponState"},
                  {SendType::LevelFillChange, "LevelFillChange"},
                  {SendType::EnterVipLevel, "EnterVipLevel"},
                  {SendType::SkipVipLevel, "SkipVipLevel"},
                  {SendType::GreenScreenChange, "GreenScreenChange"},
                  {SendType::ChangeLevel, "ChangeLevel"},
                  {SendType::UnLockWeaponClick, "UnLockWeaponClick"},
                  {SendType::GreenScreenClick, "GreenScreenClick"},
                  {SendType::UnlockAllWeaponChange, "UnlockAllWeaponChange"},
                  {SendType::HideUIChange, "HideUIChange"},
                  {SendType::HideUIClick, "HideUIClick"},
                  {SendType::TryLoadRoleData, "TryLoadRoleData"},
                  {SendType::AlreadyRate, "AlreadyRate"},
                  {SendType::CheckRate, "CheckRate"},
                  {SendType::StartContinuousHaptic, "StartContinuousHaptic"},
                  {SendType::StopContinuousHaptic, "StopContinuousHaptic"},
                  {SendType::BackHome, "BackHome"},
                  {SendType::ClearDollData, "ClearDollData"},
                  {SendType::ChooseLevel, "ChooseLevel"},
                  {SendType::RefreshForce, "RefreshForce"});
// clang-format on

/// What one element of a payload is. Each kind travels as exactly one C++ type (PayloadKindTypes,
/// send.h): a sender converts to it, a handler reads it back as it.
enum class PayloadKind : std::uint8_t {
    Int,            ///< int
    Long,           ///< long long
    Float,          ///< float
    Bool,           ///< bool
    String,         ///< std::string
    Vector2,        ///< engine::Vector2, screen pixels unless said otherwise
    Vector3,        ///< engine::Vector3, world units
    Quaternion,     ///< engine::Quaternion
    SceneObject,    ///< engine::GameObject*
    Weapon,         ///< WeaponInfo*
    Link,           ///< LinkProxy*
    Vector3List,    ///< std::vector<engine::Vector3>
    FloatList,      ///< std::vector<float>
    GameState,      ///< GameState
    ShopItemState,  ///< ShopItemState
    PointerEvent,   ///< engine::PointerEventData, by value; handlers use its current position
};
inline constexpr std::size_t kPayloadKindCount = static_cast<std::size_t>(PayloadKind::PointerEvent) + 1;

/// One element of a payload: its kind and what it means.
struct PayloadSlot {
    PayloadKind kind;
    std::string_view meaning;
};

/// The argument array a message carries, element by element. A dormant message stays in the
/// enumeration for its number but carries no traffic in this game; it is posted, if ever, empty.
struct Payload {
    static constexpr std::size_t kMaxSlots = 4;
    std::array<PayloadSlot, kMaxSlots> slots{};
    std::size_t count = 0;
    bool dormant = false;
};

namespace payload {
/// No arguments: the message itself is the news.
constexpr Payload None() {
    return {};
}
/// Kept for its number only (the progression, sign-in, task and grade messages among them).
constexpr Payload Unused() {
    return {{}, 0, true};
}
constexpr Payload Of(PayloadSlot a) {
    return {{a}, 1};
}
constexpr Payload Of(PayloadSlot a, PayloadSlot b) {
    return {{a, b}, 2};
}
constexpr Payload Of(PayloadSlot a, PayloadSlot b, PayloadSlot c) {
    return {{a, b, c}, 3};
}
constexpr Payload Of(PayloadSlot a, PayloadSlot b, PayloadSlot c, PayloadSlot d) {
    return {{a, b, c, d}, 4};
}
}  // namespace payload

/// The payload of every message type, positions from 0. A handler may ignore elements; a sender
/// puts every one, each of exactly its kind's type.
constexpr Payload PayloadOf(SendType type) {
    using K = PayloadKind;
    using payload::None, payload::Of, payload::Unused;
    // A table: one message a line where it fits.
    // clang-format off
    switch (type) {
        case SendType::TimeUpdate: return Unused();
        case SendType::LoadingProgress: return Of({K::Float, "load progress, 0 to 1"});
        case SendType::SignChane: return Unused();
        case SendType::GradeChange: return Unused();
        case SendType::ExpChange: return Unused();
        case SendType::GoldChange: return Of({K::Long, "gold now held"});
        case SendType::ScoreChange: return Unused();
        case SendType::RoleChange: return Unused();
        case SendType::SignDayChange: return Unused();
        case SendType::TryUnLockItem: return Unused();
        case SendType::UnLockItemSuccess:
            return Of({K::ShopItemState, "the entry's state before the unlock shows (normally Lock)"});
        case SendType::UseItemChange: return Unused();
        case SendType::TaskComplete: return Unused();
        case SendType::TaskValueChange: return Unused();
        case SendType::AddExp: return Unused();
        case SendType::CanGradeUp: return Unused();
        case SendType::LevelChange: return Of({K::Int, "new current level"});
        case SendType::ClearComplete: return None();  // the old doll is cleared away: build the next
        case SendType::RestartGame: return None();  // sent right after switching to Loading
        case SendType::AddLevel: return None();  // the stage is won: move on a stage
        case SendType::TryCreateLevel: return Unused();
        case SendType::LevelCreateComplete:
            return Of({K::Int, "layout being built (its level code's thousands)"}, {K::Int, "current level"},
                      {K::Int, "stage, counted from 0"}, {K::Bool, "built by start-up"});
        case SendType::CtrlDown: return Of({K::PointerEvent, "the finger going down"});
        case SendType::CtrlUp: return Of({K::PointerEvent, "the finger lifting"});
        case SendType::CtrlDrag: return Of({K::PointerEvent, "the finger moving"});
        case SendType::BulletHit:
            return Of({K::SceneObject, "object whose collider was touched"},
                      {K::Float, "hit radius, world units; 0: that object alone"});
        case SendType::CreateBullet:
            return Of({K::Vector3, "origin of the shot"}, {K::Vector3, "target point"},
                      {K::Quaternion, "rotation of the weapon's muzzle"}, {K::Weapon, "the firing weapon"});
        case SendType::GameWin: return None();
        case SendType::WeaponFollow:
            return Of({K::Vector3, "origin of the camera ray through the touch"}, {K::Vector3, "point the ray hit"},
                      {K::Vector2, "the touch's screen point"});
        case SendType::WeaponFollowRelatives:
            return Of({K::Vector3List, "points of the drawn line"},
                      {K::Vector2, "screen point where the touch went down"},
                      {K::Vector2, "screen point where it came up"},
                      {K::FloatList, "depth of each skin point the stroke crossed"});
        case SendType::DisconnectMuscle: return Of({K::Link, "the body link that broke"});
        case SendType::PlayerCtrlUp: return Of({K::PointerEvent, "the lift of an accepted touch"});
        case SendType::ReBuildBody: return Unused();
        case SendType::HitAnim: return Of({K::String, "name of the hit animation"});  // never posted
        case SendType::BreakLeftLeg: return Unused();
        case SendType::BreakRightLeg: return Unused();
        case SendType::HitComplete: return None();  // right after each contact's BulletHit
        case SendType::HitPart: return None();  // a body part broke away
        case SendType::StageLevelChange: return Of({K::Int, "new stage, counted from 0"});
        case SendType::SyncFocus:
            return Of({K::Vector3, "aimed world point"},
                      {K::Bool, "move the marker there by a short tween instead of placing it"});
        case SendType::HideFocus: return None();
        case SendType::CreateArrowBullet: return Of({K::Weapon, "the crossbow"});
        case SendType::ArcherShot:
            return Of({K::Vector3, "shot direction: end point minus start point, not normalised"});
        case SendType::AddOverAdReward: return Of({K::Int, "reward multiplier"});
        case SendType::AddOverReward: return None();
        case SendType::ChooseWeapon: return Of({K::Int, "weapon id"});
        case SendType::UseWeaponChange: return Of({K::Int, "id of the weapon now in use"});
        case SendType::RefreshWeaponView: return None();
        case SendType::TryUseWeapon: return Of({K::Int, "weapon id"});
        case SendType::UnlockNewWeapon: return Of({K::Int, "weapon id"});
        case SendType::ChangeState: return Of({K::GameState, "the state just entered"});
        case SendType::DisableNewWeaponState: return None();
        case SendType::DisableTryWeaponState: return None();
        case SendType::LevelFillChange: return None();  // the doll's fill moved: read it from the doll
        case SendType::EnterVipLevel: return None();
        case SendType::SkipVipLevel: return None();
        case SendType::GreenScreenChange: return None();
        case SendType::ChangeLevel: return Of({K::Int, "level"}, {K::Int, "stage, counted from 1"});
        case SendType::UnLockWeaponClick: return None();
        case SendType::GreenScreenClick: return None();
        case SendType::UnlockAllWeaponChange: return None();
        case SendType::HideUIChange: return None();
        case SendType::HideUIClick: return None();
        case SendType::TryLoadRoleData: return Of({K::Int, "the doll's level code"});
        case SendType::AlreadyRate: return None();
        case SendType::CheckRate: return None();
        case SendType::StartContinuousHaptic: return None();
        case SendType::StopContinuousHaptic: return None();  // handled, never posted
        case SendType::BackHome: return None();
        case SendType::ClearDollData: return None();
        case SendType::ChooseLevel: return Of({K::Int, "level"}, {K::Int, "stage, counted from 1"});
        case SendType::RefreshForce: return None();
    }
    // clang-format on
    return Unused();  // not an enumerator: nothing is declared for it
}

/// True when two messages carry the same kinds in the same order (a handler serving both).
constexpr bool SameKinds(SendType a, SendType b) {
    const Payload pa = PayloadOf(a), pb = PayloadOf(b);
    if (pa.count != pb.count) return false;
    for (std::size_t i = 0; i < pa.count; ++i)
        if (pa.slots[i].kind != pb.slots[i].kind) return false;
    return true;
}
