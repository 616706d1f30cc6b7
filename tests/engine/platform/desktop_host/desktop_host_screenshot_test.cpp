// The desktop host's overlays drawn headless over a stand-in game screen and captured: the
// rewarded video part-way through its countdown, an interstitial, the rating dialog and the
// banner, and every overlay once more in English. The captures are written to
// <build>/desktop_host_*.png, so that they can be looked at.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/base/captions.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/platform/backend.h"
#include "engine/platform/desktop_host.h"
#include "engine/platform/input.h"
#include "engine/render/image_io.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace {

using namespace engine;
using Control = DesktopHost::Control;

// The backend, the screen, the captures and the control rects all use this one size, so a rect
// from the host can be used directly as pixel coordinates.
constexpr int kWidth = 1080, kHeight = 1920;
const Color kGame{0.98f, 0.86f, 0.45f, 1};  // the bright screen under the overlays

// Each test shows an overlay through the host's call interface, runs frames, captures the screen
// and compares a few pixels. Sums and differences of channels with wide limits are used, so small
// changes in drawing do not matter.
class HostScreenshot : public testing::Test {
protected:
    // One backend serves the whole suite; SetUp checks for each test that it exists and has
    // graphics.
    static void SetUpTestSuite() { backend = platform::CreateBackend(true, kWidth, kHeight); }
    static void TearDownTestSuite() { backend.reset(); }

    void SetUp() override {
        ASSERT_TRUE(backend && backend->graphicsReady()) << "no OpenGL ES 3 context for the headless backend";
        Scene::ResetForTests();
        Time::Reset();
        Input::Reset();
        Screen::SetSize(kWidth, kHeight);
        const std::filesystem::path assets = std::filesystem::path(POPDOLL_BUILD_DIR) / "assets";
        ASSERT_TRUE(std::filesystem::exists(assets / "Atlas/UI.png")) << "build the popdoll_assets target first";
        Resources::SetRoot(assets);
        // Adds one for each error entry and nothing for the others. Capture requires the count to
        // be zero.
        sink = Log::AddSink([this](const LogEntry& e) { errors += e.level == LogLevel::Error; });

        GameObject* root = GameObject::Create("UIRoot", nullptr, true);
        root->AddComponent<Canvas>();
        RectTransform* back = GameObject::Create("bg", root->transform(), true)->rectTransform();
        // Anchors at opposite corners with no extra size stretch the image over the whole canvas,
        // so every pixel without an overlay has the game colour.
        back->SetAnchors({0, 0}, {1, 1});
        back->SetSizeDelta({0, 0});
        back->gameObject()->AddComponent<Image>().color = kGame;

        // The backend's place in the frame: a new input frame with this frame's pointer.
        inputHook = Scene::Current().AddStageHook(FrameStage::PlatformEvents, "test pointer", [this] {
            // The new input frame has to begin before the events are pushed, so that they belong
            // to it.
            Input::BeginFrame();
            for (const auto& [phase, at] : nextPointer) Input::PushPointer(phase, at);
            // Cleared after delivery, so a queued press or release arrives in one frame only.
            nextPointer.clear();
        });
        DesktopHost::Settings s;
        s.receiverObject = "VantorSdk";
        host = std::make_unique<DesktopHost>(s);
        host->Install(Scene::Current());
    }
    void TearDown() override {
        // Puts an empty table in place of the English one, which would otherwise stay in use for
        // the next test.
        Captions::Use("", {});
        // The host was installed into the current scene and the hook captures this, so both go
        // before the scene is reset.
        host.reset();
        Scene::Current().RemoveStageHook(inputHook);
        Log::RemoveSink(sink);
        Scene::ResetForTests();
    }

    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Scene::Current().RunFrame(Time::fixedDeltaTime);
    }
    // Asks for a capture, draws the scene, has the renderer write the file and reads it back. The
    // order matters, as the picture exists only after WriteCaptures.
    render::Image Capture(const char* name) {
        const std::string file = (std::filesystem::path(POPDOLL_BUILD_DIR) / name).string();
        // A picture from an earlier run must not pass for the new one if writing fails.
        std::filesystem::remove(file);
        Screen::Capture(file);
        RenderScene(kWidth, kHeight);
        Renderer::Get().WriteCaptures(kWidth, kHeight);
        std::string why;
        render::Image shot = render::ReadImageFile(file, &why);
        EXPECT_FALSE(shot.empty()) << why;
        EXPECT_EQ(errors, 0) << "every sprite and the font were found";
        return shot;
    }
    // Gives red, green and blue from 0 to 255 and skips alpha. Fractions are cut off and the point
    // must lie inside the picture: in a shot 1080 wide, (8, 960) starts at byte (960 * 1080 + 8) *
    // 4 = 4147232.
    static Vector3 Pixel(const render::Image& shot, Vector2 at) {
        const std::uint8_t* p =
            &shot.rgba[(static_cast<std::size_t>(at.y) * shot.width + static_cast<std::size_t>(at.x)) * 4];
        return {p[0], p[1], p[2]};
    }
    static Vector2 Centre(const Rect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }
    // Scaled from 0..1 to 0..255 to match Pixel; the three channels add up to about 584.
    static Vector3 Game() { return Vector3(kGame.r, kGame.g, kGame.b) * 255.0f; }

    static inline std::unique_ptr<platform::PlatformBackend> backend;
    std::unique_ptr<DesktopHost> host;
    // Events for the next frame only; the stage hook set in SetUp delivers and clears them.
    std::vector<std::pair<PointerPhase, Vector2>> nextPointer;
    int inputHook = 0;
    int errors = 0;
    int sink = 0;
};

TEST_F(HostScreenshot, RewardedVideoWithItsCountdown) {
    // The banner is already showing when the video starts, so both are asked for in the same shot.
    host->CallActivity("callJava", {"ShowBanner", "0"});
    host->CallActivity("callJava", {"ShowRewarVideoAd", "0"});
    Frames(120);  // two of five seconds
    const render::Image shot = Capture("desktop_host_reward.png");
    ASSERT_FALSE(shot.empty());

    // Left of the white cross, inside the red disc.
    const Rect closeRect = *host->ControlRect(Control::RewardClose, kWidth, kHeight);
    const Vector3 close = Pixel(shot, {closeRect.x + closeRect.width * 0.2f, closeRect.y + closeRect.height * 0.5f});
    EXPECT_GT(close.x, 150.0f);
    EXPECT_GT(close.x, close.y + 60.0f) << "the red close button";
    // A point close to the left edge at half height shows the covered game. With the game at about
    // 584, the limit below is about 175.
    const Vector3 dimmed = Pixel(shot, {8, kHeight * 0.5f});
    EXPECT_LT(dimmed.x + dimmed.y + dimmed.z, 0.3f * (Game().x + Game().y + Game().z)) << "the game is dimmed";
}

TEST_F(HostScreenshot, InterstitialOverTheGame) {
    host->CallActivity("callJava", {"ShowInsert", "0"});
    Frames(40);
    const render::Image shot = Capture("desktop_host_interstitial.png");
    ASSERT_FALSE(shot.empty());
    // The point lies 250 pixels off the centre, at y = 710.
    const Vector3 card = Pixel(shot, {kWidth * 0.5f, kHeight * 0.5f - 250});
    const Vector3 dimmed = Pixel(shot, {8, kHeight * 0.5f});
    // The game colour adds up to only about 584, so a limit of 600 cannot be met by the bare
    // background.
    EXPECT_GT(card.x + card.y + card.z, 600.0f) << "the light card";
    EXPECT_LT(dimmed.x + dimmed.y + dimmed.z, 200.0f);
}

TEST_F(HostScreenshot, RatingDialogWithThreeStars) {
    host->CallStatic("com.aar.rate.RateUtils", "ShowRate", {});
    const Vector2 star3 = Centre(*host->ControlRect(Control::Star3, kWidth, kHeight));
    // Press and release go into separate frames, because the hook delivers everything queued in a
    // single one.
    nextPointer = {{PointerPhase::Down, star3}};
    Frames(1);
    nextPointer = {{PointerPhase::Up, star3}};
    Frames(5);
    ASSERT_EQ(host->ratingStars(), 3);
    const render::Image shot = Capture("desktop_host_rating.png");
    ASSERT_FALSE(shot.empty());
    // Only the third star was clicked, so a lit second star shows that the rating fills up to the
    // chosen one, while the fifth stays grey.
    const Vector3 lit = Pixel(shot, Centre(*host->ControlRect(Control::Star2, kWidth, kHeight)));
    const Vector3 unlit = Pixel(shot, Centre(*host->ControlRect(Control::Star5, kWidth, kHeight)));
    // Red minus blue tells the two apart: gold has much red and little blue, while in grey the
    // channels are nearly equal.
    EXPECT_GT(lit.x - lit.z, 100.0f) << "a gold star";
    EXPECT_LT(unlit.x - unlit.z, 60.0f) << "a grey star";
}

TEST_F(HostScreenshot, BannerAlongTheBottom) {
    host->CallActivity("callJava", {"ShowBanner", "0"});
    Frames(2);
    const render::Image shot = Capture("desktop_host_banner.png");
    ASSERT_FALSE(shot.empty());
    const Rect banner = DesktopHost::BannerRect(kWidth, kHeight);
    const Vector3 strip = Pixel(shot, {banner.x + banner.width * 0.45f, banner.y + 6});
    // Here y grows upwards, so a point above the banner lies beyond y + height.
    const Vector3 above = Pixel(shot, {kWidth * 0.5f, banner.y + banner.height + 40});
    EXPECT_LT(strip.x + strip.y + strip.z, 250.0f) << "the dark strip";
    // The distance is taken over all three channels at once, so a faint tint from the overlay
    // would show too.
    EXPECT_LT(glm::distance(above, Game()), 12.0f) << "the game above it is untouched";
}

// The captions go through the game's table like the windows' do; each shot is looked at for text
// that runs out of its place, and none of the captions may lack its English.
TEST_F(HostScreenshot, EveryOverlayInEnglish) {
    std::ifstream in(std::filesystem::path(POPDOLL_BUILD_DIR) / "assets/lang/en.json");
    // With exceptions turned off, a missing or broken file gives a value that is not an object,
    // and the next line stops the test.
    const nlohmann::json table = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(table.is_object());
    // The table is set before the first overlay is shown, so that each caption is looked up in it.
    Captions::Use("en", table.get<Captions::Table>());

    host->CallActivity("callJava", {"ShowBanner", "0"});
    host->CallActivity("callJava", {"ShowRewarVideoAd", "0"});
    Frames(120);
    EXPECT_FALSE(Capture("desktop_host_en_reward.png").empty());
    // At 60 frames a second the five seconds take 300 frames; 120 + 182 = 302 is just past the
    // end.
    Frames(182);  // watched to the end, before it closes itself
    EXPECT_FALSE(Capture("desktop_host_en_reward_done.png").empty());
    // The video is closed by a click on its button, so that it does not cover the overlays that
    // follow.
    const Vector2 close = Centre(*host->ControlRect(Control::RewardClose, kWidth, kHeight));
    nextPointer = {{PointerPhase::Down, close}};
    Frames(1);
    nextPointer = {{PointerPhase::Up, close}};
    Frames(5);
    for (const char* kind : {"ShowInsert", "ShowFullScreen"}) {
        host->CallActivity("callJava", {kind, "0"});
        Frames(40);
        // The loop variable is a plain character pointer, so one side is made a string to compare
        // the text and not the addresses.
        EXPECT_FALSE(Capture(kind == std::string("ShowInsert") ? "desktop_host_en_interstitial.png"
                                                               : "desktop_host_en_fullscreen.png")
                         .empty());
        // Together with the 40 frames before the shot, this gives the overlay 160 frames to be
        // gone before the next one is shown.
        Frames(120);  // closes itself
    }
    host->CallStatic("com.aar.rate.RateUtils", "ShowRate", {});
    Frames(5);
    EXPECT_FALSE(Capture("desktop_host_en_rating.png").empty());

    std::string missing;
    // Read last, after every overlay has been drawn, and joined into one text so that a failure
    // names all the captions at once.
    for (const std::string& c : Captions::missing()) missing += " '" + c + "'";
    EXPECT_TRUE(missing.empty()) << "no English for" << missing;
}

}  // namespace
