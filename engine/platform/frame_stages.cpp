// The backend's two places in the frame: platform events first, rendering last.
#include <charconv>

#include "engine/base/time.h"
#include "engine/platform/backend.h"
#include "engine/platform/dev_overlay.h"
#include "engine/platform/input.h"
#include "engine/platform/input_script.h"
#include "engine/platform/screenshots.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"

namespace engine::platform {

// A frame count of 1 gives index 0 and 5 gives 4. A count of 0 also gives 0, because subtracting
// one from an unsigned zero would wrap to a huge frame number and make everything scheduled look
// due.
unsigned long long CurrentFrameIndex() {
    const std::uint64_t count = Time::frameCount();
    return count > 0 ? count - 1 : 0;
}

// The hooks keep a reference to the backend and the raw script and shots pointers, so those
// objects must outlive this one. Script and shots may be null.
FrameStages::FrameStages(Scene& scene, PlatformBackend& backend, InputScript* script, ScreenshotSchedule* shots)
    : scene_(scene) {
    eventsHook_ = scene.AddStageHook(FrameStage::PlatformEvents, "platform events", [&backend, script] {
        // Clearing comes first: run after PollEvents, it would wipe the events just queued.
        Input::BeginFrame();
        backend.PollEvents();
        // Scripted input lands after the real events, exactly as a finger's would.
        if (script) script->RunFrame(CurrentFrameIndex());
    });
    renderHook_ = scene.AddStageHook(FrameStage::Render, "render", [&backend, shots] {
        if (shots) shots->RequestDue(CurrentFrameIndex());
        SimulateParticles(Time::deltaTime());
        DevOverlay::BuildFrame();
        if (backend.ShouldRender()) {
            RenderScene(Screen::width(), Screen::height());
            // Captures are written after the scene is drawn and before Present, since a buffer
            // swap may leave the back buffer's contents undefined.
            const int failed = Renderer::Get().WriteCaptures(Screen::width(), Screen::height());
            if (shots) shots->RecordFailures(failed);
            backend.Present();
        } else if (Screen::capturePending() && !backend.graphicsReady()) {
            // Nothing can be drawn: say so for each capture instead of waiting forever.
            const int failed = Renderer::Get().WriteCaptures(Screen::width(), Screen::height());
            if (shots) shots->RecordFailures(failed);
        }
    });
}

FrameStages::~FrameStages() {
    scene_.RemoveStageHook(eventsHook_);
    scene_.RemoveStageHook(renderHook_);
}

std::optional<std::pair<int, int>> ParseSize(std::string_view text) {
    const auto x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    int w = 0, h = 0;
    const auto a = std::from_chars(text.data(), text.data() + x, w);
    const auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
    // Each number must use up its whole side of the x: "1280x720" gives 1280 and 720, while
    // "1280x720p", "x720" and a value too large for int are refused.
    if (a.ec != std::errc() || a.ptr != text.data() + x || b.ec != std::errc() || b.ptr != text.data() + text.size())
        return std::nullopt;
    // from_chars reads a minus sign, so "-5x10" gets this far and is refused here.
    if (w <= 0 || h <= 0) return std::nullopt;
    return std::make_pair(w, h);
}

}  // namespace engine::platform
