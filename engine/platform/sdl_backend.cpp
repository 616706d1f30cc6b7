// The SDL2 backends. Desktop: a resizable high-DPI window with a GL ES 3.0 context, vsync, the
// mouse button or first finger as the pointer, F11 for fullscreen, rendering paused while
// minimised. Headless: the offscreen video driver (EGL + Mesa, no display server), no input of
// its own, drawing only the frames that are captured. A headless run starts no video at all: the
// offscreen window and its context (and the 100 MB of GL libraries behind them) are made when a
// frame is first captured, or when a caller asks whether graphics are ready.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/platform/backend.h"
#include "engine/platform/dev_overlay_sdl.h"
#include "engine/platform/input.h"
#include "engine/platform/services.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"

namespace engine::platform {
namespace {

SDL_Haptic* g_haptic = nullptr;

bool SdlVibrate() {
    if (!g_haptic) return false;
    // A short, light pulse.
    return SDL_HapticRumblePlay(g_haptic, 0.35f, 40) == 0;
}

bool SdlOpenUrl(const std::string& url) {
    return SDL_OpenURL(url.c_str()) == 0;
}

void SdlKeepScreenOn(bool on) {
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

void SdlTextInput(bool on) {
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

class SdlBackend final : public PlatformBackend {
public:
    explicit SdlBackend(const BackendOptions& options) : options_(options) {}
    ~SdlBackend() override;

    bool Open();
    bool headless() const override { return options_.headless; }
    /// Headless, the first call makes the offscreen context (once: a failure is not retried).
    bool graphicsReady() const override {
        if (options_.headless && !graphicsTried_) {
            graphicsTried_ = true;
            const_cast<SdlBackend*>(this)->OpenGraphics();
        }
        return Renderer::Get().ready();
    }
    void PollEvents() override;
    bool ShouldRender() const override {
        if (options_.headless) return Screen::capturePending() && graphicsReady();
        return graphicsReady() && !minimised_;
    }
    void Present() override {
        if (window_ && context_) SDL_GL_SwapWindow(window_);
    }
    void SetFullscreen(bool fullscreen) override;
    bool fullscreen() const override { return fullscreen_; }

private:
    /// SDL video, the window and its context, then the renderer; false when a desktop window
    /// can't be had (a headless run carries on without drawing, with an error line).
    bool OpenGraphics();
    bool CreateWindowAndContext(bool multisample);
    void UpdateScreenSize();
    Vector2 ToPixels(float windowX, float windowY) const;
    void HandleEvent(const SDL_Event& e);

    BackendOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool minimised_ = false;
    bool fullscreen_ = false;
    bool mouseDown_ = false;
    SDL_FingerID finger_ = 0;
    bool fingerActive_ = false;
    int fingersDown_ = 0;
    mutable bool graphicsTried_ = false;  ///< headless: the context has been asked for
};

SdlBackend::~SdlBackend() {
    DevOverlayDetachWindow();
    PlatformServices::ClearProvider();
    Input::SetTextInputHook(nullptr);
    if (context_) {
        Renderer::Get().Shutdown();
        SDL_GL_DeleteContext(context_);
    }
    if (g_haptic) {
        SDL_HapticClose(g_haptic);
        g_haptic = nullptr;
    }
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

bool SdlBackend::CreateWindowAndContext(bool multisample) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisample ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisample ? 4 : 0);

    int width = options_.width;
    int height = options_.height;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.headless) {
        flags |= SDL_WINDOW_HIDDEN;
    } else {
        flags |= SDL_WINDOW_RESIZABLE;
        // A portrait window taller than the display would be cut: shrink it, keeping its shape.
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && height > usable.h - 40) {
            const float k = static_cast<float>(usable.h - 40) / height;
            width = std::max(1, static_cast<int>(width * k));
            height = std::max(1, static_cast<int>(height * k));
        }
    }
    window_ =
        SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) return false;
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    return true;
}

bool SdlBackend::Open() {
    if (options_.headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Touches arrive as touches; SDL's imitation mouse events would double them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (!options_.headless) return OpenGraphics();
    // The size and density the offscreen window will have, for everything laid out before it.
    Screen::SetSize(options_.width, options_.height);
    Screen::SetDpi(96.0f);
    return true;
}

bool SdlBackend::OpenGraphics() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (!options_.headless) {
            Log::Error("window: SDL video could not start ({}); try --headless", SDL_GetError());
            return false;
        }
        Log::Error("headless: SDL's offscreen video could not start ({}); running without drawing", SDL_GetError());
        Screen::SetSize(options_.width, options_.height);
        return true;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (!options_.headless && driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !(asked && SDL_strcmp(asked, driver) == 0)) {
        // SDL falls back to an invisible window when it finds no display; a desktop run wants one.
        Log::Error("window: no display found (SDL would draw offscreen); use --headless on machines without one");
        return false;
    }
    if (!CreateWindowAndContext(true) && !CreateWindowAndContext(false)) {
        if (!options_.headless) {
            Log::Error("window: no OpenGL ES 3.0 window could be opened ({}); try --headless", SDL_GetError());
            return false;
        }
        Log::Error("headless: no OpenGL ES 3.0 context ({}); running without drawing, screenshots fail",
                   SDL_GetError());
        Screen::SetSize(options_.width, options_.height);
        return true;
    }
    SDL_GL_SetSwapInterval(options_.headless ? 0 : 1);
    DevOverlayAttachWindow(window_, context_);
    UpdateScreenSize();
    if (!options_.headless)
        Log::Info("window: {} x {} pixels through SDL's {} driver", Screen::width(), Screen::height(),
                  driver ? driver : "?");
    if (!Renderer::Get().Init()) {
        if (!options_.headless) return false;
        Log::Error("headless: the renderer could not start; running without drawing");
    }

    if (!options_.headless) {
        PlatformServices::Provider provider;
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0 && SDL_NumHaptics() > 0) {
            g_haptic = SDL_HapticOpen(0);
            if (g_haptic && SDL_HapticRumbleInit(g_haptic) != 0) {
                SDL_HapticClose(g_haptic);
                g_haptic = nullptr;
            }
        }
        provider.vibrate = SdlVibrate;
        provider.openUrl = SdlOpenUrl;
        provider.keepScreenOn = SdlKeepScreenOn;
        PlatformServices::SetProvider(provider);
        Input::SetTextInputHook(SdlTextInput);
        // Text input starts off: the UI turns it on while a field is edited.
        SDL_StopTextInput();
        SDL_ShowWindow(window_);
    }
    return true;
}

void SdlBackend::UpdateScreenSize() {
    if (!window_) return;
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    SDL_GetWindowSize(window_, &ww, &wh);
    if (dw <= 0 || dh <= 0) return;
    Screen::SetSize(dw, dh);
    float ddpi = 0;
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    if (!options_.headless && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) {
        Screen::SetDpi(ddpi * (ww > 0 ? static_cast<float>(dw) / ww : 1.0f));
    } else {
        Screen::SetDpi(96.0f * (ww > 0 ? static_cast<float>(dw) / ww : 1.0f));
    }
}

Vector2 SdlBackend::ToPixels(float windowX, float windowY) const {
    int dw = 0, dh = 0, ww = 1, wh = 1;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    SDL_GetWindowSize(window_, &ww, &wh);
    const float sx = ww > 0 ? static_cast<float>(dw) / ww : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(dh) / wh : 1.0f;
    // SDL counts from the top; the game from the bottom.
    return {windowX * sx, static_cast<float>(dh) - windowY * sy};
}

void SdlBackend::SetFullscreen(bool fullscreen) {
    if (!window_ || options_.headless) return;
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        fullscreen_ = fullscreen;
        UpdateScreenSize();
    } else {
        Log::Warning("window: fullscreen could not be {} ({})", fullscreen ? "entered" : "left", SDL_GetError());
    }
}

void SdlBackend::HandleEvent(const SDL_Event& e) {
    // The developer overlay, while open, keeps the presses and keys over it from the game.
    if (DevOverlayTakesEvent(e)) return;
    switch (e.type) {
        case SDL_QUIT:
            Application::Quit();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    UpdateScreenSize();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    minimised_ = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    minimised_ = false;
                    UpdateScreenSize();
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || fingerActive_) break;
            mouseDown_ = true;
            Input::PushPointer(PointerPhase::Down,
                               ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            Input::SetTouchCount(1);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            mouseDown_ = false;
            Input::PushPointer(PointerPhase::Up,
                               ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            Input::SetTouchCount(0);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            Input::PushPointer(PointerPhase::Drag,
                               ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_FINGERDOWN: {
            ++fingersDown_;
            Input::SetTouchCount(fingersDown_);
            // The first finger is the pointer; with single touch the others are ignored.
            if (fingerActive_ || mouseDown_) break;
            if (fingersDown_ > 1 && !Input::multiTouchEnabled()) break;
            fingerActive_ = true;
            finger_ = e.tfinger.fingerId;
            int dw = 0, dh = 0;
            SDL_GL_GetDrawableSize(window_, &dw, &dh);
            Input::PushPointer(PointerPhase::Down, {e.tfinger.x * dw, (1 - e.tfinger.y) * dh});
            break;
        }
        case SDL_FINGERMOTION:
            if (fingerActive_ && e.tfinger.fingerId == finger_) {
                int dw = 0, dh = 0;
                SDL_GL_GetDrawableSize(window_, &dw, &dh);
                Input::PushPointer(PointerPhase::Drag, {e.tfinger.x * dw, (1 - e.tfinger.y) * dh});
            }
            break;
        case SDL_FINGERUP:
            fingersDown_ = std::max(0, fingersDown_ - 1);
            Input::SetTouchCount(fingersDown_);
            if (fingerActive_ && e.tfinger.fingerId == finger_) {
                fingerActive_ = false;
                int dw = 0, dh = 0;
                SDL_GL_GetDrawableSize(window_, &dw, &dh);
                Input::PushPointer(PointerPhase::Up, {e.tfinger.x * dw, (1 - e.tfinger.y) * dh});
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            if (down && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) SetFullscreen(!fullscreen_);
            // The phone's back button arrives as AC Back; the game listens for Escape.
            const SDL_Keycode code = e.key.keysym.sym == SDLK_AC_BACK ? SDLK_ESCAPE : e.key.keysym.sym;
            Input::PushKey({SDL_GetKeyName(code), down, e.key.repeat != 0});
            break;
        }
        case SDL_TEXTINPUT:
            Input::PushText(e.text.text);
            break;
        default:
            break;
    }
}

void SdlBackend::PollEvents() {
    if (!window_) return;
    SDL_Event e;
    if (minimised_ && !options_.headless) {
        // Nothing is drawn while minimised; wait for events instead of spinning.
        if (SDL_WaitEventTimeout(&e, 100)) HandleEvent(e);
    }
    while (SDL_PollEvent(&e)) HandleEvent(e);
}

}  // namespace

std::unique_ptr<PlatformBackend> CreateBackend(const BackendOptions& options) {
    auto backend = std::make_unique<SdlBackend>(options);
    if (!backend->Open()) return nullptr;
    return backend;
}

}  // namespace engine::platform
