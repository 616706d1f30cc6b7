// The desktop host: advertisement and rating overlays on timers, their taps, replies to the
// receiving scene object, vibration to the haptics backend and analytics lines in a file.
// Everything is laid out in a 720-wide portrait frame scaled to the screen, like the game's UI.
#include "engine/platform/desktop_host.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/base/captions.h"
#include "engine/base/enum_names.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/platform/input.h"
#include "engine/platform/services.h"
#include "engine/render/canvas2d.h"
#include "engine/render/font.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

constexpr const char* kRewardReply = "HandleShowReawrdResult";
constexpr const char* kFullScreenReply = "HandleFullScreenFinish";
constexpr const char* kRateClass = "com.aar.rate.RateUtils";
// Above the game's UI (which draws at order 0).
constexpr int kOverlayOrder = 1000;
// Countdowns compare accumulated frame times, which drift by a few ulps.
constexpr float kTimeSlack = 1e-4f;

// ParseAdsMode compares against these same names, so what the log prints is also what can be typed
// in. The "?" is reached only by a value outside the enum.
const char* ModeName(AdsMode mode) {
    switch (mode) {
        case AdsMode::Watch:
            return "watch";
        case AdsMode::Instant:
            return "instant";
        case AdsMode::Decline:
            return "decline";
    }
    return "?";
}

// The portrait frame the overlays are laid out in: 720 units wide at the least, 1280 tall at
// the least, scaled uniformly to fit the screen (a taller phone gets a taller frame).
struct Frame {
    float scale = 1;
    float width = 720;
    float height = 1280;

    // The smaller ratio wins, so 720 x 1280 units fit and the longer side gets extra units. 1080 x
    // 2400 pixels give min(1.5, 1.875) = 1.5 and a frame of 720 x 1600; 1920 x 1080 gives 0.84375
    // and about 2276 x 1280. Sizes below 1 are raised to 1, which keeps the divisions by scale
    // valid for a screen with no size yet.
    Frame(int screenWidth, int screenHeight) {
        const float w = static_cast<float>(std::max(screenWidth, 1));
        const float h = static_cast<float>(std::max(screenHeight, 1));
        scale = std::min(w / 720.0f, h / 1280.0f);
        width = w / scale;
        height = h / scale;
    }
    float cx() const { return width * 0.5f; }
    float cy() const { return height * 0.5f; }
    // Scaling alone is enough: the frame covers the whole screen and shares its origin, so there
    // is no letterbox offset to add.
    Rect ToScreen(const Rect& r) const { return {r.x * scale, r.y * scale, r.width * scale, r.height * scale}; }
    Vector2 FromScreen(Vector2 p) const { return p / scale; }
};

Rect Centered(float cx, float cy, float w, float h) {
    return {cx - w * 0.5f, cy - h * 0.5f, w, h};
}

// Where each overlay's parts go, in frame units. One place for drawing and hit-testing.
struct RewardLayout {
    Rect close, tag, countdown, card, bar, caption;
    // The top row hangs from the frame's top edge, the card sits around the middle, and the bar
    // and caption are placed below the card, y growing upwards. In a 1280-unit frame top is 1240,
    // the card starts at y 370, and the bar and caption are centred at 300 and 244. The countdown
    // ends 22 units left of the close button at any width.
    explicit RewardLayout(const Frame& f) {
        const float top = f.height - 40;
        close = {f.width - 36 - 92, top - 92, 92, 92};
        tag = {36, top - 70, 96, 52};
        countdown = {148, top - 78, f.width - 148 - 150, 68};
        card = Centered(f.cx(), f.cy() + 70, 620, 680);
        bar = Centered(f.cx(), card.y - 70, 560, 44);
        caption = Centered(f.cx(), bar.y - 56, 620, 60);
    }
};

struct DialogLayout {
    Rect card, ribbon, body, bar, barText;
    // All parts follow from the card, so a caller picks only its height. The ribbon is centred 4
    // units below the card's top edge and sticks out above it: a 700-unit card in a 1280-unit
    // frame spans 290 to 990, and the ribbon 926 to 1046.
    explicit DialogLayout(const Frame& f, float cardHeight) {
        card = Centered(f.cx(), f.cy(), 620, cardHeight);
        ribbon = Centered(f.cx(), card.y + card.height - 4, 500, 120);
        body = {card.x + 40, card.y + 40, card.width - 80, card.height - 120};
        bar = {card.x + 90, card.y + 70, card.width - 180, 36};
        barText = {card.x + 40, card.y + 112, card.width - 80, 44};
    }
};

struct RatingLayout : DialogLayout {
    Rect question, stars[5], note, yes, no;
    // Stars are 100 wide at a step of 106, leaving 6 units between neighbours; in a 720-unit frame
    // their centres are 148, 254, 360, 466 and 572. The two buttons lie 28 units apart. As nothing
    // overlaps, a point hits one control at most. Index i belongs to Star1 + i, which ControlRect
    // and Draw both count on.
    explicit RatingLayout(const Frame& f) : DialogLayout(f, 600) {
        question = {card.x + 40, card.y + 420, card.width - 80, 64};
        for (int i = 0; i < 5; ++i) stars[i] = Centered(f.cx() + (i - 2) * 106.0f, card.y + 330, 100, 100);
        note = {card.x + 40, card.y + 214, card.width - 80, 40};
        no = {card.x + 50, card.y + 56, 246, 104};
        yes = {card.x + card.width - 50 - 246, card.y + 56, 246, 104};
    }
};

// Sprites of the game's UI atlas; a run without the atlas draws plain shapes instead.
class Art {
public:
    // One instance is shared by every Painter, since a Painter is built anew for each drawn frame
    // and the atlas has to last longer than that.
    static Art& Get() {
        static Art art;
        return art;
    }
    const Sprite* operator()(const std::string& name) {
        // Keyed by file path, which moves with the resources root.
        const std::string path = (Resources::root() / "Atlas/UI").string();
        // The atlas is replaced when its name no longer equals the wanted path, and while none is
        // held each lookup tries to load it again. Callers get a bare pointer that owns nothing,
        // so use it for the draw at hand and don't store it: a later lookup may swap the atlas.
        if (!atlas_ || atlas_->name() != path) atlas_ = SpriteAtlas::Load(path);
        if (!atlas_ || !atlas_->Has(name)) return nullptr;
        return atlas_->GetSprite(name).get();
    }

private:
    std::shared_ptr<SpriteAtlas> atlas_;
};

// Pop-ups let the game show through; a video covers it, as on a phone.
const Color kDim{0.07f, 0.04f, 0.14f, 0.84f};
const Color kVideoDim{0.06f, 0.03f, 0.12f, 0.95f};
const Color kInk{0.27f, 0.17f, 0.36f, 1};
const Color kInkSoft{0.46f, 0.38f, 0.52f, 1};
const Color kShadow{0.12f, 0.05f, 0.2f, 0.5f};

// Drawing in frame units onto the screen.
class Painter {
public:
    Painter(Canvas2D& canvas, const Frame& frame)
        : canvas_(canvas),
          toScreen_(glm::scale(Matrix4x4(1), Vector3(frame.scale, frame.scale, 1))),
          font_(*Font::Default()) {}

    void Fill(const Rect& r, const Color& c) { canvas_.DrawImage(toScreen_, r, nullptr, c); }
    void Image(const Rect& r, const char* sprite, const Color& c = Color::white(), float pressScale = 1) {
        canvas_.DrawImage(Pressed(r, pressScale), r, Art::Get()(sprite), c, {});
    }
    // Nine-slice; without the atlas a plain rectangle of the fallback colour.
    void Panel(const Rect& r, const char* sprite, const Color& fallback, float pressScale = 1) {
        // A sprite is drawn untinted in its own colours; the fallback colour applies only when
        // there is no sprite to draw.
        const Sprite* s = Art::Get()(sprite);
        ImageStyle style;
        style.type = ImageType::Sliced;
        style.borderScale = 0.8f;
        canvas_.DrawImage(Pressed(r, pressScale), r, s, s ? Color::white() : fallback, style);
    }
    // The fill lies 8 units inside the track, so a 560 x 44 bar has a 544 x 28 fill. The clamp
    // matters for the rewarded video, whose elapsed time runs on past its length while the
    // finished overlay lingers.
    void Bar(const Rect& r, float fraction) {
        Panel(r, "progressBg", Color(0.2f, 0.14f, 0.3f, 1));
        ImageStyle fill;
        fill.type = ImageType::Filled;
        fill.fillMethod = FillMethod::Horizontal;
        fill.fillAmount = std::clamp(fraction, 0.0f, 1.0f);
        const Rect inner{r.x + 8, r.y + 8, r.width - 16, r.height - 16};
        const Sprite* s = Art::Get()("progressFill");
        canvas_.DrawImage(toScreen_, inner, s, s ? Color::white() : Color(0.45f, 0.85f, 0.3f, 1), fill);
    }
    // Captions go through the game's language like the windows' texts; a translation shrinks
    // to fit the rectangle drawn for the source caption.
    void Text(const Rect& r, std::string_view caption, int size, const Color& c, bool bold = false,
              TextAnchor align = TextAnchor::MiddleCenter, bool shadow = false, float pressScale = 1) {
        // Shrinking is switched on only when the translation differs from the caption, so source
        // texts keep exactly the size asked for. The shadow uses the same matrix as the text, 2
        // units right and 3 down, and so stays with it while a button is pressed.
        const std::string text = Captions::Translate(caption);
        TextSettings t;
        t.fontSize = size;
        if (text != caption) t.ShrinkToFit(1);
        t.alignment = align;
        t.horizontalOverflow = HorizontalWrapMode::Overflow;
        t.verticalOverflow = VerticalWrapMode::Overflow;
        t.fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
        t.richText = false;
        const Matrix4x4 m = Pressed(r, pressScale);
        if (shadow) canvas_.DrawText(m, {r.x + 2, r.y - 3, r.width, r.height}, font_, text, kShadow, t);
        canvas_.DrawText(m, r, font_, text, c, t);
    }
    // Rotated about the rectangle's centre (radians).
    void Spin(const Rect& r, const char* sprite, float angle, const Color& c) {
        // The matrices act from right to left: the centre moves to the origin, the picture turns
        // there, moves back, and is then scaled to the screen. Without the two translations it
        // would swing around the corner of the frame.
        const Vector3 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0);
        const Matrix4x4 m = toScreen_ * glm::translate(Matrix4x4(1), centre) *
                            glm::rotate(Matrix4x4(1), angle, Vector3(0, 0, 1)) * glm::translate(Matrix4x4(1), -centre);
        canvas_.DrawImage(m, r, Art::Get()(sprite), c);
    }

private:
    // Scales about the rectangle's centre, so a pressed button shrinks in place. Only the picture
    // changes: at 0.94 a 246-unit button is drawn about 231 wide, but ControlRect still reports
    // 246, so a finger near the edge doesn't lose it.
    Matrix4x4 Pressed(const Rect& r, float k) const {
        if (k == 1) return toScreen_;
        const Vector3 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0);
        return toScreen_ * glm::translate(Matrix4x4(1), centre) * glm::scale(Matrix4x4(1), Vector3(k, k, 1)) *
               glm::translate(Matrix4x4(1), -centre);
    }

    Canvas2D& canvas_;
    Matrix4x4 toScreen_;
    Font& font_;
};

// A button of the atlas with its caption, shrinking while pressed.
void Button(Painter& p, const Rect& r, const char* sprite, const Color& fallback, std::string_view caption,
            bool pressed) {
    const float k = pressed ? 0.94f : 1.0f;
    p.Panel(r, sprite, fallback, k);
    p.Text({r.x, r.y + 6, r.width, r.height}, caption, 38, Color::white(), true, TextAnchor::MiddleCenter, true, k);
}

// Rounds up, so the last second reads 1 and not 0. The slack keeps drift from adding a second:
// 4.00005 left becomes 3.99995 and shows 4, while 4.2 shows 5. Zero or less shows 0.
std::string SecondsLeft(float seconds) {
    return std::to_string(static_cast<int>(std::ceil(std::max(seconds, 0.0f) - kTimeSlack)));
}

}  // namespace

// Case doesn't matter, but the whole name must match; an empty text gives nullopt. A new mode has
// to be added to this list as well as to ModeName, or it can't be chosen by name.
std::optional<AdsMode> ParseAdsMode(std::string_view text) {
    for (AdsMode mode : {AdsMode::Watch, AdsMode::Instant, AdsMode::Decline})
        if (EqualsIgnoreCase(text, ModeName(mode))) return mode;
    return std::nullopt;
}

DesktopHost::DesktopHost(Settings settings) : settings_(std::move(settings)) {}

// Both callbacks hold this object's bare pointer, so they must be gone before it is. The scene is
// held by pointer too and has to be alive still when the host is destroyed.
DesktopHost::~DesktopHost() {
    if (scene_) scene_->RemoveStageHook(hook_);
    if (overlayHandle_) Renderer::Get().RemoveOverlay(overlayHandle_);
}

// May be called again for another scene: the stage hook moves over, while the overlay, which
// doesn't depend on a scene, is registered once and kept.
void DesktopHost::Install(Scene& scene) {
    if (scene_) scene_->RemoveStageHook(hook_);
    scene_ = &scene;
    // The unscaled frame time drives every timer here, so countdowns don't follow the game's time
    // scale.
    hook_ =
        scene.AddStageHook(FrameStage::PlatformEvents, "native host", [this] { Update(Time::unscaledDeltaTime()); });
    if (!overlayHandle_) overlayHandle_ = Renderer::Get().AddOverlay(kOverlayOrder, [this](Canvas2D& c) { Draw(c); });
    Log::Info("native host: desktop simulation, advertisements '{}'", ModeName(settings_.mode));
}

std::filesystem::path DesktopHost::AnalyticsFileBeside(const std::string& storePath) {
    // ":memory:" is the store kept in memory only: nothing of the player's is on disk then.
    if (storePath.empty() || storePath == ":memory:") return {};
    // "saves/player.db" gives "saves/analytics.jsonl"; a bare "player.db" gives "analytics.jsonl"
    // in the working directory.
    return std::filesystem::path(storePath).parent_path() / "analytics.jsonl";
}

// ---- calls from the game ----

void DesktopHost::CallActivity(const std::string& method, const std::vector<std::string>& args) {
    // Only the first argument of callJava counts and further ones are ignored, whereas sendEvent
    // must have exactly one. A callJava with no arguments ends in the warning below like an
    // unknown method.
    if (method == "callJava" && !args.empty()) {
        if (args[0] == "iphoneVibrate") {
            Haptics::Pulse();
        } else {
            RunAdCommand(args[0]);
        }
    } else if (method == "sendEvent" && args.size() == 1) {
        WriteAnalytics(args[0]);
    } else {
        Log::Warning("native host: no activity method {} with {} arguments; ignored", method, args.size());
    }
}

void DesktopHost::CallStatic(const std::string& className, const std::string& method,
                             const std::vector<std::string>& args) {
    if (className != kRateClass || method != "ShowRate" || !args.empty()) {
        Log::Warning("native host: no static method {}.{} with {} arguments; ignored", className, method, args.size());
        return;
    }
    // Skipping needs no reply, because closing the dialog sends none either: the game isn't told
    // how a rating request ended.
    if (settings_.mode != AdsMode::Watch) {
        Log::Info("native host: rating dialog skipped (advertisements '{}')", ModeName(settings_.mode));
        return;
    }
    RequestOverlay(Overlay::Rating);
}

// In Watch mode an advertisement becomes an overlay and the reply, if its kind has one, comes when
// that plays out or is closed. In the other modes nothing is shown and the reply is queued at
// once. Interstitials send no reply in any mode.
void DesktopHost::RunAdCommand(const std::string& command) {
    const bool watch = settings_.mode == AdsMode::Watch;
    if (command == "ShowBanner" || command == "HideBanner") {
        const bool show = command == "ShowBanner";
        // The game re-issues the banner every 20 s; only changes are worth a line.
        if (show != banner_ && watch) Log::Info("native host: banner {}", show ? "shown" : "hidden");
        banner_ = show;
    } else if (command == "ShowInsert") {
        if (watch) {
            RequestOverlay(Overlay::Interstitial);
        } else {
            Log::Info("native host: interstitial skipped (advertisements '{}')", ModeName(settings_.mode));
        }
    } else if (command == "ShowFullScreen") {
        if (watch) {
            RequestOverlay(Overlay::FullScreen);
        } else {
            ReplyNextFrame(kFullScreenReply, "");
        }
    } else if (command == "ShowRewarVideoAd") {
        if (watch) {
            RequestOverlay(Overlay::Rewarded);
        } else {
            // Instant grants the reward with "1" and Decline refuses it with "0", the same
            // arguments that a video watched to the end and one closed early produce.
            ReplyNextFrame(kRewardReply, settings_.mode == AdsMode::Instant ? "1" : "0");
        }
    } else {
        Log::Warning("native host: unknown advertising command '{}'; ignored", command);
    }
}

// One overlay is up at a time and the rest wait in order of request. If a video is showing and
// Rating, Interstitial, Rating are asked for, the queue holds Rating, Interstitial.
void DesktopHost::RequestOverlay(Overlay kind) {
    if (!shown_) {
        Open(kind);
        return;
    }
    // A second rating request while one is up adds nothing; advertisements wait their turn.
    if (kind == Overlay::Rating &&
        (shown_->kind == Overlay::Rating || std::find(queue_.begin(), queue_.end(), Overlay::Rating) != queue_.end()))
        return;
    queue_.push_back(kind);
}

// A fresh Shown starts the timers from zero. pressed_ is cleared so that a press begun on the
// previous overlay can't act on this one, but gesture_ is left alone: the rest of that touch is
// still swallowed and doesn't reach the game.
void DesktopHost::Open(Overlay kind) {
    shown_ = Shown{kind};
    pressed_.reset();
    switch (kind) {
        case Overlay::Interstitial:
            Log::Info("native host: interstitial shown ({} s)", settings_.interstitialSeconds);
            break;
        case Overlay::FullScreen:
            Log::Info("native host: full-screen advertisement shown ({} s)", settings_.interstitialSeconds);
            break;
        case Overlay::Rewarded:
            Log::Info("native host: rewarded video shown ({} s)", settings_.rewardSeconds);
            break;
        case Overlay::Rating:
            // Each dialog starts with all five stars lit, whatever was chosen in an earlier one.
            stars_ = 5;
            Log::Info("native host: rating dialog shown");
            break;
        case Overlay::None:
            break;
    }
}

void DesktopHost::Close() {
    if (!shown_) return;
    // Copied because shown_ is emptied before the replies are sent, while the kind and times are
    // still needed. A finished video gets no reply here, since Update already sent its "1"; an
    // unfinished one gets "0". So each video is answered once. A full-screen advertisement is
    // answered on every close.
    const Shown closed = *shown_;
    shown_.reset();
    pressed_.reset();
    if (closed.kind == Overlay::Rewarded && !closed.finished) {
        Log::Info("native host: rewarded video closed {:.1f} s early; no reward",
                  std::max(0.0f, settings_.rewardSeconds - closed.elapsed));
        Reply(kRewardReply, "0");
    } else if (closed.kind == Overlay::FullScreen) {
        Reply(kFullScreenReply, "");
    }
    if (!queue_.empty()) {
        const Overlay next = queue_.front();
        queue_.pop_front();
        Open(next);
    }
}

void DesktopHost::Reply(const std::string& method, const std::string& argument) {
    NativeHost::Reply(settings_.receiverObject, method, argument);
}

void DesktopHost::ReplyNextFrame(const std::string& method, const std::string& argument) {
    // The stamp is the frame of the request, and Update sends only entries with a smaller one. A
    // request made in frame 10 is answered in frame 11 even if Update has yet to run in frame 10,
    // so the game never gets the reply inside its own call.
    pending_.push_back({Time::frameCount(), method, argument});
}

// ---- the frame ----

void DesktopHost::Update(float unscaledDeltaSeconds) {
    // This running time also drives the animations and the end of a notice, so both stand still
    // when Update isn't called.
    clock_ += unscaledDeltaSeconds;

    // Replies asked for on an earlier frame. A reply may ask for more; those wait a frame.
    if (!pending_.empty()) {
        // Due replies are moved out before any is sent. Sending runs the receiver, which may add
        // to pending_ and so invalidate an iterator still walking it. The order of the requests is
        // kept.
        std::vector<PendingReply> due;
        const std::uint64_t now = Time::frameCount();
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (it->frame < now) {
                due.push_back(std::move(*it));
                it = pending_.erase(it);
            } else {
                ++it;
            }
        }
        for (const PendingReply& r : due) Reply(r.method, r.argument);
    }

    // Runs before the check for an overlay, since the banner takes touches without one, and since
    // a tap may close the overlay or bring up the next.
    HandlePointer();

    if (!shown_) return;
    shown_->elapsed += unscaledDeltaSeconds;
    switch (shown_->kind) {
        case Overlay::Interstitial:
        case Overlay::FullScreen:
            // The slack lets an accumulated 4.99995 s count as 5 s instead of waiting for one more
            // frame.
            if (shown_->elapsed + kTimeSlack >= settings_.interstitialSeconds) Close();
            break;
        case Overlay::Rewarded:
            if (!shown_->finished && shown_->elapsed + kTimeSlack >= settings_.rewardSeconds) {
                // Marked finished before the reply goes out, so whatever the reply sets off, a
                // Close() from here on can't send "0" after the "1". The flag also keeps the
                // reward from being granted again on the next frame.
                shown_->finished = true;
                shown_->finishedAt = shown_->elapsed;
                Log::Info("native host: rewarded video watched to the end; reward granted");
                Reply(kRewardReply, "1");
            } else if (shown_ && shown_->finished &&
                       shown_->elapsed - shown_->finishedAt + kTimeSlack >= settings_.rewardLingerSeconds) {
                // Lingering is measured from the frame that finished the video: with 15 s of video
                // and 2 s of linger, an end noticed at 15.01 closes at about 17.01. The player may
                // close it sooner and keeps the reward.
                Close();
            }
            break;
        // The rating dialog has no timer and stays until one of its two buttons is pressed.
        case Overlay::Rating:
        case Overlay::None:
            break;
    }
}

void DesktopHost::HandlePointer() {
    if (Input::pointerEvents().empty()) return;
    // Returning true takes the event away from the game. Who owns a touch is settled at Down and
    // holds until Up: a drag that began in the game stays the game's even if it ends on the banner
    // or an overlay opens meanwhile.
    Input::DropPointerEvents([&](const PointerEvent& e) {
        switch (e.phase) {
            case PointerPhase::Down: {
                const bool onBanner =
                    bannerVisible() && BannerRect(Screen::width(), Screen::height()).Contains(e.position);
                // With an overlay up, a touch anywhere is taken, not only one on a control, so
                // nothing behind the dimmed screen reacts.
                gesture_ = shown_.has_value() || onBanner;
                pressed_ = gesture_ ? ControlAt(e.position) : std::nullopt;
                if (onBanner && !shown_) Log::Info("native host: banner tapped (a demonstration; nothing opens)");
                return gesture_;
            }
            case PointerPhase::Drag:
                return gesture_;
            case PointerPhase::Up: {
                if (!gesture_) return false;
                gesture_ = false;
                const std::optional<Control> released = ControlAt(e.position);
                const std::optional<Control> pressed = pressed_;
                pressed_.reset();
                // Acts only if the finger lifts on the control it went down on; sliding off
                // cancels. The press was copied and cleared beforehand, because Press may close
                // this overlay and open the next.
                if (pressed && released == pressed) Press(*pressed);
                return true;
            }
        }
        return false;
    });
}

void DesktopHost::Press(Control control) {
    switch (control) {
        case Control::RewardClose:
            Close();
            break;
        case Control::RateYes:
            Log::Info("native host: rated {} stars (a demonstration; no store page opens)", stars_);
            Close();
            break;
        case Control::RateNo:
            Log::Info("native host: rating dialog closed without a rating");
            Close();
            break;
        case Control::Star1:
        case Control::Star2:
        case Control::Star3:
        case Control::Star4:
        case Control::Star5:
            // Star3 gives 1 + 2 = 3. This needs Star1 to Star5 to be consecutive enumerators. A
            // star only changes the choice; the dialog stays open.
            stars_ = 1 + static_cast<int>(control) - static_cast<int>(Control::Star1);
            break;
    }
}

std::optional<DesktopHost::Control> DesktopHost::ControlAt(Vector2 screenPx) const {
    // Controls that the current overlay doesn't have yield no rectangle and drop out, so the list
    // can name all of them.
    for (Control c : {Control::RewardClose, Control::RateYes, Control::RateNo, Control::Star1, Control::Star2,
                      Control::Star3, Control::Star4, Control::Star5}) {
        const std::optional<Rect> r = ControlRect(c, Screen::width(), Screen::height());
        if (r && r->Contains(screenPx)) return c;
    }
    return std::nullopt;
}

// Zero doesn't mean the screen is free: a rating dialog has no countdown, and a finished video
// lingers with nothing left.
float DesktopHost::overlayRemaining() const {
    if (!shown_) return 0;
    switch (shown_->kind) {
        case Overlay::Interstitial:
        case Overlay::FullScreen:
            return std::max(0.0f, settings_.interstitialSeconds - shown_->elapsed);
        case Overlay::Rewarded:
            return std::max(0.0f, settings_.rewardSeconds - shown_->elapsed);
        default:
            return 0;
    }
}

// Builds the same Frame and layout as Draw does, so what is touched is what is seen. Move a
// control in its layout struct, not here or in Draw.
std::optional<Rect> DesktopHost::ControlRect(Control control, int screenWidth, int screenHeight) const {
    const Overlay kind = overlay();
    const Frame frame(screenWidth, screenHeight);
    if (control == Control::RewardClose) {
        if (kind != Overlay::Rewarded) return std::nullopt;
        return frame.ToScreen(RewardLayout(frame).close);
    }
    if (kind != Overlay::Rating) return std::nullopt;
    const RatingLayout layout(frame);
    switch (control) {
        case Control::RateYes:
            return frame.ToScreen(layout.yes);
        case Control::RateNo:
            return frame.ToScreen(layout.no);
        default:
            // Whatever isn't a button is taken for a star. A new rating control needs its own case
            // above, or it would index past the five stars.
            return frame.ToScreen(layout.stars[static_cast<int>(control) - static_cast<int>(Control::Star1)]);
    }
}

float DesktopHost::BannerHeight() const {
    return bannerVisible() ? BannerRect(Screen::width(), Screen::height()).height : 0.0f;
}

Rect DesktopHost::BannerRect(int screenWidth, int screenHeight) {
    const Frame frame(screenWidth, screenHeight);
    // Full width and 104 units high: on 1080 x 2400 pixels the scale is 1.5 and the banner 1080 x
    // 156. Draw repeats the 104 for its strip and places notices at 116 to clear it, so change
    // them together.
    return frame.ToScreen({0, 0, frame.width, 104});
}

// ---- analytics ----

void DesktopHost::WriteAnalytics(const std::string& json) {
    // Counts every event received, including those refused or not kept; analyticsWritten_ counts
    // just the lines that reached the file.
    ++analyticsEvents_;
    // One event, one line: a text that is not a JSON object would break every reader of the file.
    const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(json, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        Log::Warning("native host: analytics event is not a JSON object; not written");
        return;
    }
    // After one failed write the flag stops further attempts, so the error is logged once and not
    // for every event.
    if (settings_.analyticsFile.empty() || analyticsFailed_) return;
    std::error_code ec;
    if (const auto folder = settings_.analyticsFile.parent_path(); !folder.empty())
        std::filesystem::create_directories(folder, ec);
    // Appends to what earlier runs wrote. Binary mode keeps the line end a bare '\n' on every
    // platform.
    std::ofstream out(settings_.analyticsFile, std::ios::app | std::ios::binary);
    // Written as the game sent it, unless it spans lines: then compacted onto one.
    const bool oneLine = json.find_first_of("\r\n") == std::string::npos;
    if (out) out << (oneLine ? json : parsed.dump()) << '\n';
    // Flushed before the test because a full disk may show only when the buffer is written out. A
    // file that couldn't be opened, or a folder that couldn't be made, ends in the same branch.
    out.flush();
    if (!out) {
        analyticsFailed_ = true;
        Log::Error("native host: analytics file {} can't be written; events are no longer kept",
                   settings_.analyticsFile.string());
        return;
    }
    ++analyticsWritten_;
    if (!analyticsAnnounced_) {
        analyticsAnnounced_ = true;
        Log::Info("native host: analytics events go to {}", settings_.analyticsFile.string());
    }
}

// ---- drawing ----

void DesktopHost::ShowNotice(std::string text, float seconds) {
    notice_ = std::move(text);
    // A new notice replaces the current one at once. The text isn't cleared at the end; notice()
    // just stops returning it when clock_ reaches this time.
    noticeUntil_ = clock_ + seconds;
}

std::string DesktopHost::notice() const {
    return clock_ < noticeUntil_ ? notice_ : std::string();
}

void DesktopHost::Draw(Canvas2D& canvas) const {
    const std::string line = notice();
    if (!bannerVisible() && !shown_ && line.empty()) return;
    const Frame f(canvas.width(), canvas.height());
    Painter p(canvas, f);
    if (!line.empty()) {
        // At the foot of the screen (above the banner), under everything else, fading out over
        // its last half second.
        const float alpha = std::clamp((noticeUntil_ - clock_) * 2.0f, 0.0f, 1.0f);
        const Rect strip{40, bannerVisible() ? 116.0f : 24.0f, f.width - 80, 60};
        // Strip and text fade together: 0.25 s before the end alpha is 0.5 and the strip's opacity
        // 0.39.
        p.Fill(strip, Color(0.1f, 0.06f, 0.18f, 0.78f * alpha));
        p.Text(strip, line, 26, Color(1, 0.93f, 0.75f, alpha), true);
    }
    if (!bannerVisible() && !shown_) return;
    const bool held = gesture_;
    // An empty pressed_ equals no control. The pressed look stays until the finger lifts, even if
    // it has slid off.
    auto isPressed = [&](Control c) { return held && pressed_ == c; };

    if (bannerVisible()) {
        const Rect strip{0, 0, f.width, 104};
        p.Fill(strip, Color(0.16f, 0.11f, 0.29f, 0.97f));
        p.Fill({0, strip.height - 5, f.width, 5}, Color(1.0f, 0.45f, 0.7f, 1));
        p.Panel({24, 30, 78, 44}, "btnOrange", Color(1, 0.6f, 0.2f, 1));
        p.Text({24, 33, 78, 44}, "广告", 24, Color::white(), true, TextAnchor::MiddleCenter, true);
        p.Image({118, 16, 72, 72}, "iconAD");
        p.Text({206, 48, f.width - 420, 44}, "演示横幅", 32, Color::white(), true, TextAnchor::MiddleLeft);
        p.Text({206, 14, f.width - 420, 34}, "这里将显示横幅广告", 22, Color(0.82f, 0.76f, 0.95f, 1), false,
               TextAnchor::MiddleLeft);
        // Anchored to the right edge, while the texts get the width less 420: at 720 units they
        // end at 506 and this starts at 520. Wider frames give the texts the extra room.
        const Rect more{f.width - 24 - 176, 22, 176, 62};
        p.Panel(more, "btnPink", Color(1, 0.45f, 0.7f, 1));
        p.Text({more.x, more.y + 3, more.width, more.height}, "了解更多", 26, Color::white(), true,
               TextAnchor::MiddleCenter, true);
    }
    if (!shown_) return;

    // Painted after the notice and the banner, so both are dimmed along with the game.
    p.Fill({0, 0, f.width, f.height}, shown_->kind == Overlay::Rewarded ? kVideoDim : kDim);
    const Shown& s = *shown_;
    switch (s.kind) {
        case Overlay::Rewarded: {
            const RewardLayout l(f);
            p.Panel(l.tag, "btnOrange", Color(1, 0.6f, 0.2f, 1));
            p.Text({l.tag.x, l.tag.y + 3, l.tag.width, l.tag.height}, "广告", 26, Color::white(), true,
                   TextAnchor::MiddleCenter, true);
            const std::string countdown =
                s.finished ? "视频已看完" : SecondsLeft(settings_.rewardSeconds - s.elapsed) + " 秒后可领取奖励";
            p.Text(l.countdown, countdown, 32, Color::white(), true, TextAnchor::MiddleLeft, true);
            // Once the video is over the button swells and shrinks by 6% to invite a tap; while
            // held it keeps a steady 0.92 instead.
            const float pulse = s.finished ? 1.0f + 0.06f * std::sin(clock_ * 8.0f) : 1.0f;
            p.Image(l.close, "btnClose", Color::white(), isPressed(Control::RewardClose) ? 0.92f : pulse);

            // The "video": a prize on a sunburst that turns and bobs.
            p.Panel(l.card, "adBg", Color(1, 0.62f, 0.32f, 1));
            const float cx = l.card.x + l.card.width * 0.5f;
            const float cy = l.card.y + l.card.height * 0.52f;
            p.Spin(Centered(cx, cy, 560, 560), "lightRays", clock_ * 0.6f, Color(1, 1, 1, 0.9f));
            const float bob = 10.0f * std::sin(clock_ * 3.0f);
            p.Image(Centered(cx, cy + bob, 290, 221), "coins");
            p.Text({l.card.x, l.card.y + l.card.height - 120, l.card.width, 80}, "金币大礼包", 58, Color::white(), true,
                   TextAnchor::MiddleCenter, true);
            p.Text({l.card.x, l.card.y + 40, l.card.width, 60}, "演示视频 · 不会播放真实广告", 28,
                   Color(1, 0.97f, 0.9f, 1), false, TextAnchor::MiddleCenter, true);

            // The floor of a millisecond avoids dividing by zero when the length is set to 0.
            p.Bar(l.bar, s.elapsed / std::max(settings_.rewardSeconds, 1e-3f));
            p.Text(l.caption, s.finished ? "奖励已到账！" : "看完视频即可获得奖励", 30,
                   s.finished ? Color(0.62f, 1, 0.55f, 1) : Color(0.92f, 0.88f, 1, 1), true);
            break;
        }
        case Overlay::Interstitial:
        case Overlay::FullScreen: {
            const DialogLayout l(f, 700);
            // Both kinds share the layout and timer and differ only in captions. Neither has a
            // control, so a tap is swallowed and only the countdown closes them.
            const bool full = s.kind == Overlay::FullScreen;
            p.Panel(l.card, "panelBg", Color(1, 0.96f, 0.88f, 1));
            p.Panel(l.ribbon, "panelRibbon", Color(0.95f, 0.35f, 0.6f, 1));
            p.Text({l.ribbon.x, l.ribbon.y + 22, l.ribbon.width, 80}, full ? "全屏广告" : "插屏广告", 44,
                   Color::white(), true, TextAnchor::MiddleCenter, true);
            const float cx = l.card.x + l.card.width * 0.5f;
            // The icon breathes by resizing its rectangle about a fixed centre, between 161.5 and
            // 178.5 units.
            const float k = 1.0f + 0.05f * std::sin(clock_ * 5.0f);
            p.Spin(Centered(cx, l.card.y + 430, 330, 330), "lightRays", clock_ * 0.5f, Color(1, 0.85f, 0.5f, 0.8f));
            p.Image(Centered(cx, l.card.y + 430, 170 * k, 170 * k), "iconAD");
            p.Text({l.card.x, l.card.y + 250, l.card.width, 60}, "演示广告", 44, kInk, true);
            p.Text({l.card.x, l.card.y + 196, l.card.width, 44}, full ? "这里将显示全屏广告" : "这里将显示插屏广告", 28,
                   kInkSoft);
            p.Text(l.barText, SecondsLeft(settings_.interstitialSeconds - s.elapsed) + " 秒后自动关闭", 26, kInkSoft);
            p.Bar(l.bar, s.elapsed / std::max(settings_.interstitialSeconds, 1e-3f));
            break;
        }
        case Overlay::Rating: {
            const RatingLayout l(f);
            p.Panel(l.card, "panelBg", Color(1, 0.96f, 0.88f, 1));
            p.Panel(l.ribbon, "panelRibbon", Color(0.95f, 0.35f, 0.6f, 1));
            p.Text({l.ribbon.x, l.ribbon.y + 22, l.ribbon.width, 80}, "给个好评", 44, Color::white(), true,
                   TextAnchor::MiddleCenter, true);
            p.Text(l.question, "喜欢这个游戏吗？", 40, kInk, true);
            for (int i = 0; i < 5; ++i) {
                const Control c = static_cast<Control>(static_cast<int>(Control::Star1) + i);
                // With stars_ at 3, indices 0 to 2 are lit and 3 and 4 are empty.
                p.Image(l.stars[i], i < stars_ ? "star" : "starEmpty", Color::white(), isPressed(c) ? 0.9f : 1.0f);
            }
            p.Text(l.note, "演示评分窗口 · 不会打开应用商店", 24, kInkSoft);
            Button(p, l.no, "btnGrey", Color(0.7f, 0.7f, 0.75f, 1), "以后再说", isPressed(Control::RateNo));
            Button(p, l.yes, "btnGreen", Color(0.35f, 0.78f, 0.3f, 1), "去评分", isPressed(Control::RateYes));
            break;
        }
        case Overlay::None:
            break;
    }
}

}  // namespace engine
