// The native host on the desktop: a visible stand-in for the phone's advertising, rating and
// analytics services. Banners, interstitials, rewarded videos and the rating dialog are drawn
// over the game (and swallow the taps that land on them); replies go back to the receiving scene
// object on the main thread; analytics events are appended as JSON lines to a file.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/platform/native_host.h"

namespace engine {

class Canvas2D;
class Scene;

/// How simulated advertisements behave (`--ads`).
enum class AdsMode {
    Watch,    ///< overlays on timers: a rewarded video pays when watched to the end
    Instant,  ///< no overlays; rewards and full-screen closes are reported on the next frame
    Decline,  ///< no overlays; rewards are refused ("0") on the next frame, full-screen closes reported
};
/// "watch", "instant" or "decline" (case-insensitive); nullopt for anything else.
std::optional<AdsMode> ParseAdsMode(std::string_view text);

class DesktopHost : public NativeHost {
public:
    struct Settings {
        AdsMode mode = AdsMode::Watch;
        /// The scene object that carries the advertising component; replies go to it.
        std::string receiverObject;
        /// Analytics events are appended here, one JSON object per line (parent folders are made
        /// on the first event). Empty: events are counted, not kept.
        std::filesystem::path analyticsFile;
        float rewardSeconds = 5;        ///< a rewarded video's length
        float interstitialSeconds = 2;  ///< an interstitial closes itself after this long
        /// A finished rewarded video stays up this long (showing the reward) unless closed sooner.
        float rewardLingerSeconds = 1;
    };

    /// What is on the screen now, above the game.
    enum class Overlay { None, Interstitial, FullScreen, Rewarded, Rating };
    /// The host's own buttons, for tests and scripts that tap them.
    enum class Control { RewardClose, RateYes, RateNo, Star1, Star2, Star3, Star4, Star5 };

    explicit DesktopHost(Settings settings);
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    /// "callJava"(command, sceneId): ShowBanner, HideBanner, ShowInsert, ShowFullScreen,
    /// ShowRewarVideoAd, iphoneVibrate(milliseconds). "sendEvent"(json): one analytics event.
    void CallActivity(const std::string& method, const std::vector<std::string>& args) override;
    /// "com.aar.rate.RateUtils"."ShowRate"(): the rating dialog.
    void CallStatic(const std::string& className, const std::string& method,
                    const std::vector<std::string>& args) override;
    /// Taps on the host's overlays (taken out of Input before the UI sees them), the overlays'
    /// timers, and the replies that are due.
    void Update(float unscaledDeltaSeconds) override;
    /// The banner strip's height while it is drawn (watch mode), else 0.
    float BannerHeight() const override;

    /// Hook into the frame: Update in the platform-events stage, and the overlays drawn above the
    /// UI. Install after the backend's events hook and before the UI's, so that the host sees the
    /// frame's pointer first. The hooks are removed when the host is destroyed.
    void Install(Scene& scene);

    /// "<folder>/analytics.jsonl" beside the player's store file; empty for an in-memory store.
    static std::filesystem::path AnalyticsFileBeside(const std::string& storePath);

    AdsMode mode() const { return settings_.mode; }
    const std::filesystem::path& analyticsFile() const { return settings_.analyticsFile; }
    Overlay overlay() const { return shown_ ? shown_->kind : Overlay::None; }
    /// Overlays asked for that wait behind the one shown.
    std::size_t queuedOverlays() const { return queue_.size(); }
    /// The game asked for the banner and has not hidden it (drawn only in watch mode).
    bool bannerRequested() const { return banner_; }
    bool bannerVisible() const { return banner_ && settings_.mode == AdsMode::Watch; }
    /// Seconds left on the shown overlay's countdown (0 when none or finished).
    float overlayRemaining() const;
    /// Stars chosen in the rating dialog (1..5).
    int ratingStars() const { return stars_; }
    /// Analytics events received / written to the file.
    int analyticsEvents() const { return analyticsEvents_; }
    int analyticsWritten() const { return analyticsWritten_; }

    /// Where a control of the shown overlay is, in screen pixels (origin at the lower left), for
    /// a screen of the given size; nullopt when that control is not on the screen.
    std::optional<Rect> ControlRect(Control control, int screenWidth, int screenHeight) const;
    /// The banner strip in screen pixels (whether or not it is shown).
    static Rect BannerRect(int screenWidth, int screenHeight);

    /// A short line for the player at the top of the screen for `seconds` (the game's own news,
    /// e.g. that progress is not being saved); taps pass through it.
    void ShowNotice(std::string text, float seconds);
    /// The notice on the screen now; empty when none.
    std::string notice() const;

    /// Draw the banner, the shown overlay and the notice (the renderer's overlay callback).
    void Draw(Canvas2D& canvas) const;

private:
    struct Shown {
        Overlay kind = Overlay::None;
        float elapsed = 0;      ///< seconds since it came up
        bool finished = false;  ///< a rewarded video that has paid out
        float finishedAt = 0;
    };
    struct PendingReply {
        std::uint64_t frame;  ///< delivered on a later frame than this one
        std::string method;
        std::string argument;
    };

    void RunAdCommand(const std::string& command);
    void RequestOverlay(Overlay kind);
    void Open(Overlay kind);
    void Close();
    void Reply(const std::string& method, const std::string& argument);
    void ReplyNextFrame(const std::string& method, const std::string& argument);
    void HandlePointer();
    void Press(Control control);
    std::optional<Control> ControlAt(Vector2 screenPx) const;
    void WriteAnalytics(const std::string& json);

    Settings settings_;
    bool banner_ = false;
    std::optional<Shown> shown_;
    std::deque<Overlay> queue_;
    std::vector<PendingReply> pending_;
    int stars_ = 5;

    // The pointer: a press that lands on an overlay (or the banner) belongs to the host until it
    // lifts, wherever it moves; presses that began before the overlay came up stay the game's.
    bool gesture_ = false;
    std::optional<Control> pressed_;

    float clock_ = 0;  ///< unscaled seconds since creation (animations)
    std::string notice_;
    float noticeUntil_ = 0;  ///< clock_ at which the notice goes
    int analyticsEvents_ = 0;
    int analyticsWritten_ = 0;
    bool analyticsFailed_ = false;
    bool analyticsAnnounced_ = false;

    Scene* scene_ = nullptr;
    int hook_ = 0;
    int overlayHandle_ = 0;
};

}  // namespace engine
