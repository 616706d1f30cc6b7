#include "game/ui/gesture_hint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "engine/base/captions.h"
#include "engine/base/format.h"
#include "engine/base/time.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "game/battle/ball_cluster.h"
#include "game/battle/battle_mgr.h"
#include "game/battle/doll_info.h"
#include "game/battle/doll_mgr.h"
#include "game/core/local_save.h"
#include "game/weapons/weapon_mgr.h"

namespace {

// One moment of a gesture: the fingertip's place (canvas units from the doll's middle), how far
// it is pressed down (0 up, 1 on the glass) and how visible it is.
struct Key {
    float t;
    float x, y;
    float press;
    float alpha;
};

struct Gesture {
    const char* caption;
    std::span<const Key> keys;
    bool streak;  ///< draws the path from the press to the finger (a cut, a drag)
    bool pulse;   ///< the ring under a held finger beats, as a gun fires
};

// Across the chest, quick, and off.
constexpr Key kCut[] = {{0.00f, -200, 150, 0, 0}, {0.20f, -190, 140, 0, 1}, {0.35f, -190, 140, 1, 1},
                        {0.80f, 190, 60, 1, 1},   {0.95f, 200, 55, 0, 1},   {1.25f, 210, 50, 0, 0}};
// Onto the doll and kept there.
constexpr Key kHold[] = {{0.00f, 90, -150, 0, 0}, {0.25f, 30, -40, 0, 1}, {0.40f, 0, 0, 1, 1},
                         {1.40f, 0, 0, 1, 1},     {1.55f, 10, -15, 0, 1}, {1.80f, 20, -30, 0, 0}};
// Pressed below the chest, pulled up onto it slowly, let go.
constexpr Key kDragRelease[] = {{0.00f, -40, -200, 0, 0}, {0.20f, -30, -170, 0, 1}, {0.35f, -30, -170, 1, 1},
                                {1.05f, 40, 40, 1, 1},    {1.15f, 50, 70, 0, 1},    {1.40f, 60, 100, 0, 0}};
// Pressed low, swung to either side like a stick, back to the middle and up.
constexpr Key kSteer[] = {{0.00f, -60, -300, 0, 0},  {0.20f, -60, -270, 0, 1}, {0.35f, -60, -270, 1, 1},
                          {0.70f, -180, -260, 1, 1}, {1.20f, 60, -260, 1, 1},  {1.50f, -60, -270, 1, 1},
                          {1.65f, -60, -255, 0, 1},  {1.85f, -60, -240, 0, 0}};

const Gesture& GestureOf(ControlKind kind) {
    static const std::array<Gesture, 4> gestures = {{
        {"划过玩偶来切割", kCut, true, false},
        {"按住开火", kHold, false, true},
        {"拖动瞄准，松手发射", kDragRelease, true, false},
        {"按住拖动，转动武器", kSteer, false, false},
    }};
    return gestures[static_cast<std::size_t>(kind)];
}

float Smooth(float a, float b, float f) {
    f = std::clamp(f, 0.0f, 1.0f);
    return a + (b - a) * f * f * (3 - 2 * f);
}

// The gesture's keys at time t (held at the last key after it).
Key At(std::span<const Key> keys, float t) {
    if (t <= keys.front().t) return keys.front();
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        if (t > b.t) continue;
        const float f = (t - a.t) / (b.t - a.t);
        return {t, Smooth(a.x, b.x, f), Smooth(a.y, b.y, f), Smooth(a.press, b.press, f), Smooth(a.alpha, b.alpha, f)};
    }
    return keys.back();
}

// When the finger touches down (the first key pressed fully) and lifts again.
void PressSpan(std::span<const Key> keys, const Key*& down, float& up) {
    down = nullptr;
    up = keys.back().t;
    for (const Key& k : keys) {
        if (!down && k.press >= 1) down = &k;
        if (down && k.press <= 0) {
            up = k.t;
            return;
        }
    }
}

void SetAlpha(engine::GameObject* go, float alpha) {
    if (!go) return;
    if (auto* g = go->GetComponent<engine::Image>()) g->SetAlpha(alpha);
}

constexpr float kPressedScale = 0.82f;    // the finger seen from above shrinks as it meets the glass
constexpr float kStreakFade = 0.2f;       // seconds the drawn path lingers after the lift
constexpr float kPulsesPerSecond = 2.5f;  // beats of the ring under a held finger
constexpr float kCaptionBelow = 165;      // canvas units from the doll's middle down to the caption
constexpr float kCaptionMargin = 56;      // canvas units of the caption's plate beyond its text

}  // namespace

std::string GestureHint::HintKey(ControlKind kind) {
    return engine::Format("{0}{1}", GESTURE_HINT, static_cast<int>(kind));
}

const char* GestureHint::Caption(ControlKind kind) {
    return GestureOf(kind).caption;
}

bool GestureHint::Learned(ControlKind kind) {
    return LocalSave::GetBool(HintKey(kind), false);
}

void GestureHint::Awake() {
    auto rectAt = [this](const char* path) -> engine::RectTransform* {
        engine::Transform* t = transform()->Find(path);
        return t && t->isRect() ? static_cast<engine::RectTransform*>(t) : nullptr;
    };
    if (engine::Transform* t = transform()->Find("show")) show = t->gameObject();
    hand = rectAt("show/hand");
    ring = rectAt("show/ring");
    streak = rectAt("show/streak");
    caption = rectAt("show/caption");
    if (engine::Transform* t = transform()->Find("show/caption/txt"))
        txt = t->gameObject()->GetComponent<engine::Text>();
    Hide();
}

std::optional<ControlKind> GestureHint::Wanted() {
    if (BattleMgr::Instance().State() != BattleState::Game) return std::nullopt;
    const WeaponInfo* weapon = WeaponMgr::Instance().CurWeaponInfo();
    if (!weapon) return std::nullopt;
    return weapon->Control();
}

void GestureHint::Update() {
    const std::optional<ControlKind> wanted = Wanted();
    if (!wanted) {
        Hide();
        return;
    }
    if (showing_ != wanted) {
        // The store is read once a battle (or when the weapon's gesture changes), not every frame.
        if (wanted == learnedChecked_ || Learned(*wanted)) {
            learnedChecked_ = wanted;
            Hide();
            return;
        }
        Begin(*wanted);
    }
    const DollInfo* doll = DollMgr::Instance().curDollInfo;
    if (doll != doll_) {
        // A new doll in the same battle: its own fill from here on.
        doll_ = doll;
        fillAtStart_ = doll ? doll->GetFill() : 0.0f;
    }
    if (doll && doll->GetFill() > fillAtStart_) {
        LocalSave::SetBool(HintKey(*showing_), true);
        learnedChecked_ = showing_;
        Hide();
        return;
    }
    // A language changed in the middle of a hint.
    if (captionGeneration_ != engine::Captions::generation()) FitCaption();
    time_ += engine::Time::deltaTime();
    if (time_ >= kLoopTime) {
        time_ = std::fmod(time_, kLoopTime);
        if (const auto c = DollCentre()) centre_ = *c;
    }
    Pose();
}

void GestureHint::Begin(ControlKind kind) {
    showing_ = kind;
    time_ = 0;
    doll_ = DollMgr::Instance().curDollInfo;
    fillAtStart_ = doll_ ? doll_->GetFill() : 0.0f;
    if (const auto c = DollCentre()) centre_ = *c;
    if (engine::Text* t = txt.Get()) t->SetText(Caption(kind));
    FitCaption();
    if (engine::GameObject* go = show.Get()) go->SetActive(true);
    Pose();
}

void GestureHint::FitCaption() {
    captionGeneration_ = engine::Captions::generation();
    engine::Text* t = txt.Get();
    engine::RectTransform* c = caption.Get();
    if (!t || !c) return;
    // The plate fits its text but stays inside the screen; a longer caption shrinks in it.
    const float want = t->preferredWidth() + kCaptionMargin;
    const engine::RectTransform* screen = gameObject()->rectTransform();
    const float room = screen ? screen->rect().width - kCaptionMargin : want;
    c->SetSizeDelta(engine::Vector2(std::min(want, room), c->sizeDelta.y));
}

void GestureHint::Hide() {
    // Leaving the battle forgets what was read from the store: the next battle reads it again.
    if (BattleMgr::Instance().State() != BattleState::Game) learnedChecked_.reset();
    showing_.reset();
    doll_ = nullptr;
    if (engine::GameObject* go = show.Get(); go && go->activeSelf()) go->SetActive(false);
}

void GestureHint::Pose() {
    if (!showing_) return;
    const Gesture& gesture = GestureOf(*showing_);
    const Key now = At(gesture.keys, time_);
    const engine::Vector2 finger = centre_ + engine::Vector2(now.x, now.y);
    const Key* down = nullptr;
    float up = 0;
    PressSpan(gesture.keys, down, up);
    const engine::Vector2 pressAt = down ? centre_ + engine::Vector2(down->x, down->y) : finger;
    const bool pressed = down && time_ >= down->t && time_ < up;

    if (engine::RectTransform* h = hand.Get()) {
        h->SetAnchoredPosition(finger);
        const float s = 1 + (kPressedScale - 1) * now.press;
        h->SetLocalScale(engine::Vector3(s, s, 1));
        SetAlpha(h->gameObject(), now.alpha);
    }
    if (engine::RectTransform* r = ring.Get()) {
        // A steered weapon's ring stays where the finger went down, as a stick's base; otherwise
        // it sits under the fingertip.
        r->SetAnchoredPosition(*showing_ == ControlKind::Steer ? pressAt : finger);
        float scale = 1, alpha = now.press * now.alpha;
        if (gesture.pulse && pressed) {
            const float beat = std::fmod((time_ - down->t) * kPulsesPerSecond, 1.0f);
            scale = 0.8f + 0.7f * beat;
            alpha *= 1 - beat;
        }
        r->SetLocalScale(engine::Vector3(scale, scale, 1));
        SetAlpha(r->gameObject(), alpha * 0.8f);
    }
    if (engine::RectTransform* s = streak.Get()) {
        float alpha = 0;
        if (gesture.streak && down && time_ >= down->t)
            alpha = time_ < up ? 0.85f : 0.85f * std::max(0.0f, 1 - (time_ - up) / kStreakFade);
        const engine::Vector2 way = finger - pressAt;
        const float length = glm::length(way);
        s->SetAnchoredPosition(finger);
        s->SetSizeDelta(engine::Vector2(length, s->sizeDelta.y));
        s->SetLocalEulerAngles(engine::Vector3(0, 0, std::atan2(way.y, way.x) * 57.29578f));
        SetAlpha(s->gameObject(), length > 1 ? alpha : 0.0f);
    }
    if (engine::RectTransform* c = caption.Get()) c->SetAnchoredPosition(centre_ - engine::Vector2(0, kCaptionBelow));
}

std::optional<engine::Vector2> GestureHint::DollCentre() const {
    const DollInfo* doll = DollMgr::Instance().curDollInfo;
    const engine::Camera* camera = engine::Camera::main();
    if (!doll || !camera) return std::nullopt;
    engine::Vector3 sum(0);
    int parts = 0;
    for (const engine::Ref<BallRootProxy>& ref : doll->ballRootProxyList) {
        const BallRootProxy* part = ref.Get();
        if (!part || part->State() != ItemViewState::Use) continue;
        sum += part->transform()->position();
        ++parts;
    }
    if (parts == 0) return std::nullopt;
    const engine::Vector3 screen = camera->WorldToScreenPoint(sum / static_cast<float>(parts));
    if (screen.z <= 0) return std::nullopt;
    const engine::Transform* self = transform();
    const engine::Rect area =
        self->isRect() ? static_cast<const engine::RectTransform*>(self)->rect() : engine::Rect{0, 0, 720, 1280};
    return engine::Vector2(screen.x * area.width / static_cast<float>(engine::Screen::width()),
                           screen.y * area.height / static_cast<float>(engine::Screen::height()));
}
