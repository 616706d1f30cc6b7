#include "game/app/auto_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/platform/backend.h"
#include "engine/platform/input.h"
#include "engine/platform/input_script.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/layers.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/battle/doll_info.h"
#include "game/battle/doll_mgr.h"
#include "game/core/game_layers.h"
#include "game/core/game_state_mgr.h"
#include "game/core/send.h"
#include "game/economy/currency_mgr.h"
#include "game/levels/level_mgr.h"
#include "game/ui/script_click.h"
#include "game/ui/window_mgr.h"
#include "game/weapons/weapon_bow.h"
#include "game/weapons/weapon_info.h"
#include "game/weapons/weapon_joystick.h"
#include "game/weapons/weapon_knife.h"
#include "game/weapons/weapon_mgr.h"
#include "game/weapons/weapon_thrown.h"

namespace {

// What the bot taps in each window, best choice first; the first button a finger could press
// now is the one. With advertisements the rewarded choices come first.
struct WindowPlan {
    const char* window;
    std::vector<const char*> withAds;
    std::vector<const char*> withoutAds;
};

// A bot that keeps its weapon declines the offers (a new weapon is handed over all the same; the
// bot takes its own back on the main menu).
const std::vector<WindowPlan>& KeepWeaponPlans() {
    static const std::vector<WindowPlan> plans = {
        {"NewWeaponWindow", {"Root/bgBlack/ADRoot/btnSkip"}, {"Root/bgBlack/ADRoot/btnSkip"}},
        {"TryWeaponWindow", {"Root/bgBlack/btnSkip"}, {"Root/bgBlack/btnSkip"}},
    };
    return plans;
}

const std::vector<WindowPlan>& Plans() {
    static const std::vector<WindowPlan> plans = {
        {"GameOverWindow",
         {"Root/RewardRoot/btnContinue", "Root/RewardRoot/adRoot/btnAD", "Root/RewardRoot/btnRestart"},
         {"Root/RewardRoot/btnContinue", "Root/RewardRoot/btnRestart"}},
        {"VipGameOverWindow",
         {"Root/RewardRoot/btnContinue", "Root/RewardRoot/adRoot/btnAD", "Root/RewardRoot/btnRestart"},
         {"Root/RewardRoot/btnContinue", "Root/RewardRoot/btnRestart"}},
        // Weapon offers are taken when they can be: every weapon can be played.
        {"NewWeaponWindow",
         {"Root/bgBlack/GetRoot/btnGet", "Root/bgBlack/ADRoot/btnAD", "Root/bgBlack/ADRoot/btnSkip"},
         {"Root/bgBlack/GetRoot/btnGet", "Root/bgBlack/ADRoot/btnSkip"}},
        {"TryWeaponWindow", {"Root/bgBlack/btnAD", "Root/bgBlack/btnSkip"}, {"Root/bgBlack/btnSkip"}},
        {"VipEnterWindow", {"Root/bgBlack/btnAD", "Root/bgBlack/btnSkip"}, {"Root/bgBlack/btnSkip"}},
        {"RateWindow", {"Root/bgBlack/btnNo"}, {"Root/bgBlack/btnNo"}},
        {"PauseWindow", {"Root/btnContinue"}, {"Root/btnContinue"}},
        {"SettingWindow", {"Root/btnClose"}, {"Root/btnClose"}},
        {"CheatWindow", {"Root/btnClose"}, {"Root/btnClose"}},
        {"MainWindow", {"Root/btnStart"}, {"Root/btnStart"}},
    };
    return plans;
}

// The bot's own draws, so that it never takes numbers from the game's shared generator.
std::uint32_t NextDraw(std::uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

}  // namespace

AutoPlayer::AutoPlayer(engine::platform::InputScript& input, Settings settings, std::function<void(int)> finish)
    : input_(input), settings_(settings), finish_(std::move(finish)) {}

void AutoPlayer::Start() {
    // Watching, not acting: the bot notes wins and state changes to report its stages.
    Send::RegisterMsg(SendType::GameWin, BroadcastCallBack(this, 1, [this](const MsgArgs&) {
                          if (wonThisStage_) return;
                          wonThisStage_ = true;
                          const std::uint64_t now = engine::platform::CurrentFrameIndex();
                          framesToWin_ = battleStart_ ? now - battleStart_ : 0;
                          wonLevel_ = LevelMgr::Instance().CurLevel();
                          wonStage_ = LevelMgr::Instance().StageLevel() + 1;
                          wonWeapon_ = WeaponMgr::Instance().UseWeaponID();
                      }));
    Send::RegisterMsg(SendType::ChangeState, BroadcastCallBack(this, 2, [this](const MsgArgs& a) {
                          OnChangeState(static_cast<int>(MsgArgOf<SendType::ChangeState, 0>(a)));
                      }));
}

void AutoPlayer::OnDestroy() {
    Send::UnregisterMsg(SendType::GameWin, BroadcastCallBack(this, 1, nullptr));
    Send::UnregisterMsg(SendType::ChangeState, BroadcastCallBack(this, 2, nullptr));
}

void AutoPlayer::OnChangeState(int state) {
    const auto now = engine::platform::CurrentFrameIndex();
    if (static_cast<GameState>(state) == GameState::Battle) battleStart_ = now;
    if (static_cast<GameState>(state) != GameState::Main || !wonThisStage_) return;
    // Back on the main menu after a win: the reward is paid, the stage is done.
    wonThisStage_ = false;
    battleStart_ = 0;
    ++stagesWon_;
    const nlohmann::json line = {{"level", wonLevel_},
                                 {"stage", wonStage_},
                                 {"weapon", wonWeapon_},
                                 {"frames", framesToWin_},
                                 {"gold", CurrencyMgr::Instance().CurrentGold()}};
    std::printf("%s\n", line.dump().c_str());
    std::fflush(stdout);
    if (stagesWon_ >= settings_.stages) Finish(0, "");
}

std::string AutoPlayer::DescribeRemnant() {
    DollInfo* doll = DollMgr::Instance().curDollInfo;
    if (!doll || !doll->ItemGO()) return "";
    int left = 0;
    engine::Vector3 lo(1e9f), hi(-1e9f);
    for (engine::SphereCollider* ball : doll->ItemGO()->GetComponentsInChildren<engine::SphereCollider>()) {
        if (!ball->enabled() || ball->gameObject()->layer() != GameLayer::Skin) continue;
        const engine::Vector3 p = ball->transform()->position();
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
        ++left;
    }
    if (left == 0) return "; no ball left on the doll";
    // Where what is left lies tells a remnant no weapon reaches from one the bot missed.
    return engine::Format("; {} balls left, x {:.2f}..{:.2f}, y {:.2f}..{:.2f}, z {:.2f}..{:.2f}", left, lo.x, hi.x,
                          lo.y, hi.y, lo.z, hi.z);
}

void AutoPlayer::Finish(int exitCode, const std::string& why) {
    if (finished_) return;
    finished_ = true;
    if (!why.empty()) engine::Log::Error("autoplay: {}; the run ends", why);
    if (finish_) finish_(exitCode);
}

void AutoPlayer::Update() {
    if (finished_) return;
    const std::uint64_t frame = engine::platform::CurrentFrameIndex();
    // Anything moving on counts as progress: the state, the windows, the doll's fill.
    std::string situation = engine::ToString(GameStateMgr::Instance().curState);
    for (const std::string& w : WindowMgr::Instance().openList()) situation += "/" + w;
    if (DollInfo* doll = DollMgr::Instance().curDollInfo) situation += engine::Format(":{:.2f}", doll->GetFill());
    if (situation != lastSituation_) {
        lastSituation_ = situation;
        lastChange_ = frame;
    }
    if (battleStart_ && !wonThisStage_ && frame - battleStart_ > settings_.battleBudget) {
        Finish(1, engine::Format("stage not won within {} frames ({})", settings_.battleBudget, situation));
        return;
    }
    if (frame - lastChange_ > settings_.stallBudget) {
        Finish(1, engine::Format("the game has not moved on for {} frames ({}{})", settings_.stallBudget, situation,
                                 DescribeRemnant()));
        return;
    }
    if (frame >= busyUntil_) Act(frame);
}

void AutoPlayer::Act(std::uint64_t frame) {
    if (GameStateMgr::Instance().curState == GameState::Loading) return;
    const auto& open = WindowMgr::Instance().openList();
    // The window opened last is on top; act on the first one the bot knows a move for.
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if (*it == "BattleWindow") {
            if (Fight(frame)) return;
            // No weapon in hand (one of a family not made yet): to the shop for another.
            if (!WeaponMgr::Instance().CurWeaponInfo() && Click("BattleWindow", "Root/btnStore", frame)) {
                shopGoal_ = ShopGoal::Equip;
                return;
            }
            continue;
        }
        if (*it == "ShopWindow") {
            if (Shop(frame)) return;
            continue;
        }
        if (*it == "MainWindow" && KeepWeapon(frame)) return;
        if (*it == "MainWindow" && WantsPurchase() && Click("MainWindow", "Root/btnStore", frame)) {
            shopGoal_ = ShopGoal::Buy;
            return;
        }
        for (const auto* plans : {settings_.keepWeapon ? &KeepWeaponPlans() : nullptr, &Plans()}) {
            if (!plans) continue;
            for (const WindowPlan& plan : *plans) {
                if (*it != plan.window) continue;
                for (const char* path : settings_.watchAds ? plan.withAds : plan.withoutAds)
                    if (Click(plan.window, path, frame)) return;
            }
        }
    }
}

namespace {

const char* kShopEntries = "Root/BGRoot/BG/SR/content";

// The weapon an entry of the shop list shows ("weapon_1005" → 1005), 0 if none.
int EntryWeapon(engine::GameObject* entry) {
    engine::Transform* gun = entry->transform()->Find("imgGun");
    auto* image = gun ? gun->gameObject()->GetComponent<engine::Image>() : nullptr;
    if (!image || !image->sprite) return 0;
    const std::string& name = image->sprite->name;
    const auto underscore = name.rfind('_');
    return underscore == std::string::npos ? 0 : std::atoi(name.c_str() + underscore + 1);
}

// The gold an entry asks for, or 0 when it shows no price (unlocked, or not for gold).
long long EntryCost(engine::GameObject* entry) {
    engine::Transform* cost = entry->transform()->Find("imgDark/imgMoney/txtCost");
    if (!cost || !cost->gameObject()->activeInHierarchy()) return 0;
    auto* text = cost->gameObject()->GetComponent<engine::Text>();
    return text ? std::atoll(text->text().c_str()) : 0;
}

// A weapon the game can take out: its template ships with the game.
bool Playable(int weaponId) {
    return weaponId != 0 &&
           engine::Resources::Resolve<engine::Template>(engine::Format("Prefab/Weapon/Weapon{0}", weaponId));
}

}  // namespace

bool AutoPlayer::WantsPurchase() const {
    // One purchase a run, once a few stages have paid for it; after a visit that found nothing
    // to buy, not again before another stage is won.
    return !settings_.keepWeapon && !purchased_ && stagesWon_ >= 3 && stagesWon_ >= noPurchaseUntil_ &&
           GameStateMgr::Instance().curState == GameState::Main;
}

bool AutoPlayer::KeepWeapon(std::uint64_t frame) {
    if (!settings_.keepWeapon || GameStateMgr::Instance().curState != GameState::Main) return false;
    WeaponMgr& weapons = WeaponMgr::Instance();
    if (keptWeapon_ == 0) keptWeapon_ = weapons.UseWeaponID();
    if (weapons.UseWeaponID() == keptWeapon_) return false;
    // The one move not made by a finger: the weapon may be one the shop would not hand over.
    engine::Log::Info("autoplay: takes weapon {} back (an offer gave {})", keptWeapon_, weapons.UseWeaponID());
    Send::SendMsg(SendType::ChooseWeapon, {keptWeapon_});
    busyUntil_ = frame + 5;
    return true;
}

bool AutoPlayer::Shop(std::uint64_t frame) {
    BaseWindow* shop = WindowMgr::Instance().GetWindow("ShopWindow");
    engine::Transform* content = shop ? shop->transform()->Find(kShopEntries) : nullptr;
    engine::GameObject* pick = nullptr;
    int pickWeapon = 0;
    if (content && shopGoal_ != ShopGoal::None) {
        const long long gold = CurrencyMgr::Instance().CurrentGold();
        for (engine::Transform* child : content->children()) {
            engine::GameObject* entry = child->gameObject();
            if (!entry->activeInHierarchy()) continue;
            const int weapon = EntryWeapon(entry);
            if (!Playable(weapon) || weapon == WeaponMgr::Instance().UseWeaponID()) continue;
            const long long cost = EntryCost(entry);
            // Equip: the weapon just bought, or else any weapon already ours (no price shown).
            // Buy: the first one gold pays for.
            const bool owned = cost == 0 && !child->Find("imgDark")->gameObject()->activeSelf();
            if (shopGoal_ == ShopGoal::Equip ? owned && (equipWeapon_ == 0 || weapon == equipWeapon_)
                                             : cost > 0 && cost <= gold) {
                pick = entry;
                pickWeapon = weapon;
                break;
            }
        }
    }
    if (pick) {
        auto* button = pick->GetComponent<engine::Button>();
        if (button && button->IsInteractable()) {
            const engine::Vector2 at = engine::ui::ScreenCenter(*pick->rectTransform());
            input_.Defer(frame + 1, [at] { engine::Input::PushPointer(engine::PointerPhase::Down, at); });
            input_.Defer(frame + 2, [at] { engine::Input::PushPointer(engine::PointerPhase::Up, at); });
            busyUntil_ = frame + 20;
            if (shopGoal_ == ShopGoal::Buy) {
                engine::Log::Info("autoplay: buys weapon {} in the shop", pickWeapon);
                purchased_ = true;
                shopGoal_ = ShopGoal::Equip;  // the bought weapon is then taken, if buying did not
                equipWeapon_ = pickWeapon;
            } else {
                shopGoal_ = ShopGoal::None;
                equipWeapon_ = 0;
            }
            return true;
        }
    }
    if (shopGoal_ == ShopGoal::Buy) noPurchaseUntil_ = stagesWon_ + 1;
    shopGoal_ = ShopGoal::None;
    equipWeapon_ = 0;
    return Click("ShopWindow", "Root/BGRoot/btnClose", frame);
}

bool AutoPlayer::Click(const std::string& window, const std::string& path, std::uint64_t frame) {
    std::string whyNot;
    engine::Button* button = ClickableButton(window, path, whyNot);
    if (!button) return false;
    const engine::Vector2 at = engine::ui::ScreenCenter(*button->gameObject()->rectTransform());
    input_.Defer(frame + 1, [at] { engine::Input::PushPointer(engine::PointerPhase::Down, at); });
    input_.Defer(frame + 2, [at] { engine::Input::PushPointer(engine::PointerPhase::Up, at); });
    busyUntil_ = frame + 20;  // let the window react (animations, state changes)
    return true;
}

bool AutoPlayer::Fight(std::uint64_t frame) {
    if (GameStateMgr::Instance().curState != GameState::Battle || wonThisStage_) return false;
    DollInfo* doll = DollMgr::Instance().curDollInfo;
    engine::Camera* camera = engine::Camera::main();
    WeaponInfo* weapon = WeaponMgr::Instance().CurWeaponInfo();
    if (!doll || !doll->ItemGO() || !camera || !weapon) return false;
    // A ball still on the doll, seen on screen.
    std::vector<engine::Vector2> targets;
    for (engine::SphereCollider* ball : doll->ItemGO()->GetComponentsInChildren<engine::SphereCollider>()) {
        if (!ball->enabled() || ball->gameObject()->layer() != GameLayer::Skin) continue;
        // Every ball still on the doll counts, on a part lying on the floor too.
        const engine::Vector3 world = ball->transform()->position();
        const engine::Vector3 p = camera->WorldToScreenPoint(world);
        if (p.z <= 0 || p.x < 0 || p.y < 0 || p.x > engine::Screen::width() || p.y > engine::Screen::height()) continue;
        targets.emplace_back(p.x, p.y);
    }
    if (targets.empty()) return false;
    const engine::Vector2 at = targets[NextDraw(draws_) % targets.size()];
    if (weapon->RefWeapon().ShotType == ShotType::Line) {
        // The blade sweeps a line in a second, and a new line stops it where it is: the next
        // cut waits for the last one to reach its far end, as a player watches the blade.
        if (Flying(*weapon)) {
            busyUntil_ = frame + 5;
            return true;
        }
        // A cut through the ball, a finger's sweep across the doll.
        const float w = static_cast<float>(engine::Screen::width());
        const engine::Vector2 dir = engine::Vector2(0.9f, (static_cast<float>(NextDraw(draws_) % 100) - 50) / 100.0f);
        Stroke(at - dir * (0.25f * w), at + dir * (0.25f * w), 12, frame);
    } else if (const auto steer = SteerTo(*weapon, *camera, at)) {
        // Steered weapons (the joystick scheme, the spear and the grenade) are dragged until they
        // point at the ball; the joystick's automatic ones then hold there.
        if (Flying(*weapon)) {
            busyUntil_ = frame + 5;  // still flying or growing back
            return true;
        }
        const bool holds = dynamic_cast<const WeaponGunJSInfo*>(weapon) && !FiresOnRelease(*weapon) &&
                           !dynamic_cast<const WeaponSpearJSInfo*>(weapon);
        const engine::Vector2 from(static_cast<float>(engine::Screen::width()) * 0.5f - steer->x * 0.5f,
                                   static_cast<float>(engine::Screen::height()) * 0.5f - steer->y * 0.5f);
        Stroke(from, from + *steer, 8, frame, holds ? 30 : 0);
    } else if (FiresOnRelease(*weapon)) {
        // Press beside the ball, drag onto it, let go: the shot goes where the finger lifted.
        Stroke(at + engine::Vector2(12, -12), at, 4, frame);
    } else {
        // Streams, beams, the automatic weapons and the hold-and-release throws fire while the
        // finger stays down.
        Hold(at, 40, frame);
    }
    return true;
}

bool AutoPlayer::Flying(const WeaponInfo& weapon) {
    if (const auto* blade = dynamic_cast<const WeaponKnifeInfo*>(&weapon)) return blade->Striking();
    if (const auto* spear = dynamic_cast<const WeaponSpearInfo*>(&weapon)) return !spear->isReady || spear->isShot;
    if (const auto* spear = dynamic_cast<const WeaponSpearJSInfo*>(&weapon)) return !spear->isReady || spear->isShot;
    if (const auto* grenade = dynamic_cast<const WeaponGrenadeInfo*>(&weapon))
        return !grenade->isReady || grenade->isShot;
    return false;
}

bool AutoPlayer::FiresOnRelease(const WeaponInfo& weapon) {
    // The pointed and the steered sniper rifles and bows; the hold-and-release ones fire while held.
    return dynamic_cast<const WeaponArcherInfo*>(&weapon) || dynamic_cast<const WeaponArcherJSInfo*>(&weapon) ||
           dynamic_cast<const WeaponSniperJSInfo*>(&weapon) ||
           (dynamic_cast<const WeaponSniperInfo*>(&weapon) && !dynamic_cast<const WeaponSpearInfo*>(&weapon) &&
            !dynamic_cast<const WeaponGrenadeInfo*>(&weapon));
}

std::optional<engine::Vector2> AutoPlayer::SteerTo(const WeaponInfo& weapon, const engine::Camera& camera,
                                                   engine::Vector2 at) {
    // The weapons turned by dragging, with the angles their steering adds the drag to.
    const engine::Vector3* angle = nullptr;
    if (const auto* js = dynamic_cast<const WeaponGunJSInfo*>(&weapon)) angle = &js->angle;
    if (dynamic_cast<const WeaponSpearInfo*>(&weapon) || dynamic_cast<const WeaponGrenadeInfo*>(&weapon))
        angle = &static_cast<const WeaponGunInfo&>(weapon).angle;
    const engine::Transform* muzzle = weapon.FireTR();
    const engine::Transform* root = weapon.Trans();
    if (!angle || !muzzle || !root) return std::nullopt;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(camera.ScreenPointToRay(at), hit, 50, engine::LayerMask::GetMask({"Skin"})))
        return engine::Vector2(0);
    // Where the muzzle points once the root takes the steered angles (the joystick's first drag
    // turns from world angles zero), and where it should point: at the ball.
    const engine::Vector3 local = glm::inverse(root->rotation()) * muzzle->forward();
    const engine::Vector3 now = engine::math::Euler(*angle) * local;
    const engine::Vector3 want = glm::normalize(hit.point - muzzle->position());
    const auto yaw = [](const engine::Vector3& v) { return std::atan2(v.x, v.z) * engine::math::kRad2Deg; };
    const auto pitch = [](const engine::Vector3& v) {
        return -std::asin(std::clamp(v.y, -1.0f, 1.0f)) * engine::math::kRad2Deg;
    };
    const auto wrap = [](float d) { return std::remainder(d, 360.0f); };
    // 0.1 degree a pixel: right turns right, up turns up.
    return engine::Vector2(wrap(yaw(want) - yaw(now)) / WeaponGunInfo::GUN_MUL,
                           -wrap(pitch(want) - pitch(now)) / WeaponGunInfo::GUN_MUL);
}

void AutoPlayer::Stroke(engine::Vector2 from, engine::Vector2 to, int frames, std::uint64_t frame, int holdFrames) {
    input_.Defer(frame + 1, [from] { engine::Input::PushPointer(engine::PointerPhase::Down, from); });
    for (int k = 1; k <= frames; ++k) {
        const engine::Vector2 at = from + (to - from) * (static_cast<float>(k) / static_cast<float>(frames));
        input_.Defer(frame + 1 + k, [at] { engine::Input::PushPointer(engine::PointerPhase::Drag, at); });
    }
    const std::uint64_t up = frame + 2 + frames + static_cast<std::uint64_t>(holdFrames);
    input_.Defer(up, [to] { engine::Input::PushPointer(engine::PointerPhase::Up, to); });
    busyUntil_ = up + 4;
}

void AutoPlayer::Hold(engine::Vector2 at, int frames, std::uint64_t frame) {
    input_.Defer(frame + 1, [at] { engine::Input::PushPointer(engine::PointerPhase::Down, at); });
    input_.Defer(frame + 1 + frames, [at] { engine::Input::PushPointer(engine::PointerPhase::Up, at); });
    busyUntil_ = frame + frames + 4;
}
