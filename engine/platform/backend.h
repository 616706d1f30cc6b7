// The window-and-input backend behind the game. Two implementations on SDL2: the desktop one (a
// portrait, resizable, high-DPI window; mouse or first touch as the pointer; F11 fullscreen) and
// the headless one (SDL's offscreen driver with EGL, drawing only frames that are captured).
// Later an Android backend slots in behind the same interface.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Scene;
}

namespace engine::platform {

class InputScript;
class ScreenshotSchedule;

struct BackendOptions {
    bool headless = false;
    int width = 540;  ///< window pixels (portrait by default)
    int height = 960;
    std::string title = "Popdoll";
};

class PlatformBackend {
public:
    virtual ~PlatformBackend() = default;

    virtual bool headless() const = 0;
    /// A GL context exists and the renderer compiled its programs. Headless, the context is made
    /// on demand: by the first call of this (or of ShouldRender with a capture pending).
    virtual bool graphicsReady() const = 0;
    /// Window, pointer, key and text events since the last call go into Input (the caller has
    /// started Input's frame); quit asks Application to quit; resizes update Screen.
    virtual void PollEvents() = 0;
    /// Draw this frame? Desktop: unless minimised. Headless: only when a capture is pending.
    virtual bool ShouldRender() const = 0;
    /// Show the drawn frame.
    virtual void Present() = 0;
    virtual void SetFullscreen(bool fullscreen) = 0;
    virtual bool fullscreen() const = 0;
};

/// Open the backend: SDL video, the window and its GL ES 3.0 context, then the renderer. A
/// desktop window that cannot open returns null (with an error line); a headless backend always
/// comes up, with no video until it first draws, and draws nothing (with an error line) when no
/// GL context can be had then.
std::unique_ptr<PlatformBackend> CreateBackend(const BackendOptions& options);
inline std::unique_ptr<PlatformBackend> CreateBackend(bool headless, int width, int height) {
    BackendOptions options;
    options.headless = headless;
    options.width = width;
    options.height = height;
    return CreateBackend(options);
}

/// Hook the backend into the scene's frame. Platform events: Input's new frame, the backend's
/// events, then the script's input due this frame. Render: particle systems advance, and when
/// the backend wants the frame, the scheduled screenshots are asked for, the scene is drawn, the
/// captures written and the frame presented. script and shots may be null; they must outlive the
/// hooks. Returns the hook handles' owner: destroying it removes the hooks.
class FrameStages {
public:
    FrameStages(Scene& scene, PlatformBackend& backend, InputScript* script, ScreenshotSchedule* shots);
    FrameStages(const FrameStages&) = delete;
    FrameStages& operator=(const FrameStages&) = delete;
    ~FrameStages();

private:
    Scene& scene_;
    int eventsHook_ = 0;
    int renderHook_ = 0;
};

/// The frame number scripts and screenshots count in: 0 for the first frame, so that with
/// --frames 30 the last frame is 29.
unsigned long long CurrentFrameIndex();

/// Parse "WxH" (e.g. "540x960"); nullopt unless both are positive whole numbers.
std::optional<std::pair<int, int>> ParseSize(std::string_view text);

}  // namespace engine::platform
