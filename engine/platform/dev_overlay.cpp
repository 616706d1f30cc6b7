/*
 * Builds an in-game developer overlay with Dear ImGui: one pane of performance figures and one
 * filterable log pane, drawn through the engine's own canvas instead of an ImGui renderer backend.
 * Everything works on the single OverlayState returned by State(). BuildFrame lays out the panes
 * and leaves draw data behind, and DrawOverlay, registered with the renderer by Open, turns that
 * data into canvas triangles. DevOverlayTakesEvent feeds SDL events to ImGui and tells its caller
 * which ones belong to the overlay, judging presses by the pane rectangles of the last built
 * frame. Frame times are recorded even while the overlay is closed, so the figures have history as
 * soon as it opens.
 */
#include "engine/platform/dev_overlay.h"

#include <backends/imgui_impl_sdl.h>
#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/physics/physics.h"
#include "engine/platform/dev_overlay_sdl.h"
#include "engine/platform/input.h"
#include "engine/platform/log_view.h"
#include "engine/render/canvas2d.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"

namespace engine::platform {
namespace {

// Above the UI (100) and the platform's advertisement layer (1000).
constexpr int kOverlayOrder = 5000;
// Frames the figures keep: three seconds at 60 frames a second.
constexpr std::size_t kFrameHistory = 180;
// ImGui's built-in font is drawn for this many pixels at scale 1.
constexpr float kFontPixels = 13.0f;

// One frame's numbers kept for the figures pane.
struct FrameRing {
    std::array<float, kFrameHistory> cpuMs{};
    std::array<float, kFrameHistory> seconds{};
    std::size_t next = 0;
    std::size_t count = 0;

    // Overwrites the oldest slot once the ring is full. Slots fill from index 0 upwards, so the
    // first `count` entries are valid at any moment, though not in time order after a wrap.
    void Add(float ms, float dt) {
        cpuMs[next] = ms;
        seconds[next] = dt;
        next = (next + 1) % kFrameHistory;
        count = std::min(count + 1, kFrameHistory);
    }
    // Oldest first.
    float CpuAt(std::size_t i) const { return cpuMs[(next + kFrameHistory - count + i) % kFrameHistory]; }
};

struct Pane {
    ImVec2 min, max;  // display points, origin at the top left
};

// The pieces live for different spans: the log view exists only between Open and Close, while the
// context, font and filter text outlast a Close so that reopening is cheap and keeps the filter.
// An open overlay implies a context, because Open creates it and DevOverlayDetachWindow closes
// before destroying it.
struct OverlayState {
    bool open = false;
    ImGuiContext* context = nullptr;
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    bool sdlInput = false;  // ImGui's SDL2 backend is running on the window
    std::unique_ptr<LogView> log;
    std::unique_ptr<Texture> font;
    float fontScale = 0;
    int overlay = 0;
    bool drawReady = false;  // this frame's draw data is built
    DevOverlay::FigureSource gameFigures;
    FrameRing frames;
    std::vector<Pane> panes;
    std::array<char, 128> filter{};
    std::size_t seenVersion = 0;
    bool textInput = false;  // the overlay turned SDL's text input on
    // A press that started over a pane belongs to the overlay until it lifts.
    bool pressTaken = false;
    // The first finger, fed to ImGui as its mouse (its SDL backend reads only the mouse).
    bool fingerDown = false;
    // Set once BuildFrame has passed the current press to ImGui; a lift that comes earlier has to
    // wait in fingerLiftPending.
    bool fingerSeen = false;
    bool fingerLiftPending = false;
    ImVec2 fingerPos{0, 0};
    std::vector<render::ColorVertex> scratch;
};

OverlayState& State() {
    static OverlayState state;
    return state;
}

// Info leaves the switch and shares the final return, which also serves a value outside the enum.
ImVec4 LevelColour(LogLevel level) {
    switch (level) {
        case LogLevel::Warning:
            return {1.0f, 0.82f, 0.3f, 1};
        case LogLevel::Error:
            return {1.0f, 0.42f, 0.38f, 1};
        case LogLevel::Info:
            break;
    }
    return {0.86f, 0.88f, 0.9f, 1};
}

// Tests window points with the origin at the top left, as SDL reports the mouse. The right and
// bottom edges are exclusive: a pane from x = 8 to 532 contains 8 but not 532.
bool OverPane(const OverlayState& s, ImVec2 point) {
    return std::any_of(s.panes.begin(), s.panes.end(), [&](const Pane& p) {
        return point.x >= p.min.x && point.x < p.max.x && point.y >= p.min.y && point.y < p.max.y;
    });
}

// Must be called between Begin and End of the pane, since it reads ImGui's current window. A pane
// whose Begin returned false is not recorded, so presses there are not taken.
void RememberPane(OverlayState& s) {
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    s.panes.push_back({pos, {pos.x + size.x, pos.y + size.y}});
}

void EnsureContext(OverlayState& s) {
    if (s.context) {
        ImGui::SetCurrentContext(s.context);
        return;
    }
    s.context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the panes open where the code puts them, every run
    io.LogFilename = nullptr;
    // Without a window the backend stays off and BuildFrame takes the display size from Screen;
    // DevOverlayAttachWindow starts the backend if a window comes later.
    if (s.window) s.sdlInput = ImGui_ImplSDL2_InitForOpenGL(s.window, s.gl);
}

void DestroyContext(OverlayState& s) {
    if (!s.context) return;
    ImGui::SetCurrentContext(s.context);
    // The backend keeps its data in the context, so it has to shut down before the context is
    // destroyed.
    if (s.sdlInput) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(s.context);
    s.context = nullptr;
    s.sdlInput = false;
    s.font.reset();
    // A new context comes with an empty font atlas. Dropping the texture and the scale makes
    // EnsureFont build both again.
    s.fontScale = 0;
}

// The font atlas and style for a UI scale; rebuilt only when the scale changes.
void EnsureFont(OverlayState& s, float uiScale, float pixelScale) {
    const float scale = uiScale * pixelScale;
    if (s.font && scale == s.fontScale) return;
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    ImFontConfig config;
    // With a UI scale of 1.5 and a pixel scale of 2 the product is 3, so glyphs are rasterised at
    // 39 pixels; the global scale of 0.5 then lays them out at 19.5 points, which cover 39
    // framebuffer pixels again.
    config.SizePixels = std::round(kFontPixels * scale);
    io.Fonts->AddFontDefault(&config);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    // The atlas owns `pixels`, so the texture is given its own copy of the width × height × 4
    // bytes.
    s.font = std::make_unique<Texture>("developer overlay font", width, height,
                                       std::vector<std::uint8_t>(pixels, pixels + std::size_t(width) * height * 4));
    s.font->filterMode = FilterMode::Bilinear;
    // ImGui carries this raw pointer through its draw commands, and DrawOverlay casts it back to a
    // Texture. The texture must therefore outlive the draw data that refers to it.
    io.Fonts->SetTexID(s.font.get());
    // The atlas is drawn at the framebuffer's pixels; ImGui lays out in window points.
    io.FontGlobalScale = 1.0f / pixelScale;
    // Starts from a fresh style because ScaleAllSizes multiplies the sizes already there; scaling
    // the live style again would compound the factors.
    ImGuiStyle style;
    ImGui::StyleColorsDark(&style);
    style.WindowRounding = 4;
    style.FrameRounding = 3;
    style.Colors[ImGuiCol_WindowBg].w = 0.88f;
    style.ScaleAllSizes(uiScale);
    ImGui::GetStyle() = style;
    s.fontScale = scale;
}

void DrawFigures(OverlayState& s, const ImVec2& origin, float width) {
    // Position and size apply only when the pane appears, so a pane the user has moved stays where
    // it was put. A height of 0 asks ImGui to fit the content.
    ImGui::SetNextWindowPos(origin, ImGuiCond_Appearing);
    ImGui::SetNextWindowSize({width, 0}, ImGuiCond_Appearing);
    if (ImGui::Begin("Figures", nullptr, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize)) {
        if (ImGui::BeginTable("figures", 2, ImGuiTableFlags_SizingFixedFit)) {
            for (const Figure& figure : DevOverlay::CurrentFigures()) {
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                ImGui::TextUnformatted(figure.name.c_str());
                ImGui::TableNextColumn();
                ImGui::TextUnformatted(figure.value.c_str());
            }
            ImGui::EndTable();
        }
        std::array<float, kFrameHistory> graph{};
        for (std::size_t i = 0; i < s.frames.count; ++i) graph[i] = s.frames.CpuAt(i);
        // Starting at 1 keeps the graph's range above zero when there are no samples, and stops
        // very short frames from being blown up to full height.
        float top = 1;
        for (std::size_t i = 0; i < s.frames.count; ++i) top = std::max(top, graph[i]);
        const std::string caption = fmt::format("CPU ms, last {:.0f} s (top {:.1f})", kFrameHistory / 60.0, top);
        ImGui::PlotLines("##frames", graph.data(), static_cast<int>(s.frames.count), 0, caption.c_str(), 0.0f,
                         top * 1.15f, {width - ImGui::GetStyle().WindowPadding.x * 2, ImGui::GetFontSize() * 4});
        RememberPane(s);
    }
    // ImGui requires End after Begin whatever Begin returned, so it stands outside the condition.
    ImGui::End();
}

void DrawLogLines(OverlayState& s) {
    const std::vector<const LogEntry*>& lines = s.log->Visible();
    // The clipper yields only the rows in view, so a long log costs formatting for just those
    // lines.
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(lines.size()));
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            const LogEntry& line = *lines[static_cast<std::size_t>(i)];
            ImGui::PushStyleColor(ImGuiCol_Text, LevelColour(line.level));
            ImGui::TextUnformatted(FormatLogLine(line).c_str());
            ImGui::PopStyleColor();
        }
    }
    clipper.End();
    // Scrolls only when the log's version has changed, so the user can scroll back between new
    // lines. The cursor is past the last row here, and 1.0 aligns that point with the bottom of
    // the view.
    if (s.log->autoScroll && s.log->version() != s.seenVersion) ImGui::SetScrollHereY(1.0f);
    s.seenVersion = s.log->version();
}

void LevelBox(LogView& log, LogLevel level, const char* label) {
    bool shown = log.levelShown(level);
    ImGui::PushStyleColor(ImGuiCol_Text, LevelColour(level));
    // The checkbox edits a local copy; the log view is told only on a click.
    if (ImGui::Checkbox(label, &shown)) log.SetLevelShown(level, shown);
    ImGui::PopStyleColor();
}

// False when its close button was pressed.
bool DrawLog(OverlayState& s, const ImVec2& origin, const ImVec2& size) {
    bool keepOpen = true;
    ImGui::SetNextWindowPos(origin, ImGuiCond_Appearing);
    ImGui::SetNextWindowSize(size, ImGuiCond_Appearing);
    if (ImGui::Begin("Log", nullptr, ImGuiWindowFlags_NoCollapse)) {
        LogView& log = *s.log;
        LevelBox(log, LogLevel::Info, "info");
        ImGui::SameLine();
        LevelBox(log, LogLevel::Warning, "warnings");
        ImGui::SameLine();
        LevelBox(log, LogLevel::Error, "errors");
        ImGui::SameLine();
        ImGui::Checkbox("auto-scroll", &log.autoScroll);
        ImGui::SetNextItemWidth(ImGui::GetFontSize() * 14);
        if (ImGui::InputTextWithHint("##filter", "filter", s.filter.data(), s.filter.size()))
            log.SetFilter(s.filter.data());
        ImGui::SameLine();
        if (ImGui::Button("Copy")) ImGui::SetClipboardText(log.CopyText().c_str());
        ImGui::SameLine();
        if (ImGui::Button("Clear")) log.Clear();
        ImGui::SameLine();
        // Only noted here, because the rest of this function still uses the log view that Close
        // releases. BuildFrame closes after rendering.
        if (ImGui::Button("Close")) keepOpen = false;
        ImGui::Text("%zu of %zu lines", log.Visible().size(), log.size());
        ImGui::Separator();
        ImGui::BeginChild("lines", {0, 0}, false, ImGuiWindowFlags_HorizontalScrollbar);
        DrawLogLines(s);
        ImGui::EndChild();
        RememberPane(s);
    }
    ImGui::End();
    return keepOpen;
}

// SDL's text input follows the overlay's text field while the overlay types.
void FollowTextInput(OverlayState& s, bool wanted) {
    // Acts only on a change. An overlay that never turned text input on therefore does not turn it
    // off when it closes.
    if (wanted == s.textInput) return;
    s.textInput = wanted;
    if (wanted) {
        Input::StartTextInput();
    } else {
        Input::StopTextInput();
    }
}

// Replays ImGui's draw lists on the canvas. It draws nothing unless BuildFrame finished a frame
// since the overlay opened.
void DrawOverlay(Canvas2D& canvas) {
    OverlayState& s = State();
    if (!s.open || !s.drawReady || !s.context) return;
    ImGui::SetCurrentContext(s.context);
    const ImDrawData* data = ImGui::GetDrawData();
    if (!data || !data->Valid) return;
    const ImVec2 scale = data->FramebufferScale;
    const ImVec2 offset = data->DisplayPos;
    const auto height = static_cast<float>(canvas.height());
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList& list = *data->CmdLists[n];
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;
            // Clip rectangles arrive in display points and become framebuffer pixels. At scale 2
            // on a canvas 1920 high, a clip from y = 100 to 300 gives y0 = 200 and y1 = 600, and
            // after the flip a rectangle starting at 1320 with height 400.
            const float x0 = (cmd.ClipRect.x - offset.x) * scale.x, y0 = (cmd.ClipRect.y - offset.y) * scale.y;
            const float x1 = (cmd.ClipRect.z - offset.x) * scale.x, y1 = (cmd.ClipRect.w - offset.y) * scale.y;
            if (x1 <= x0 || y1 <= y0) continue;
            s.scratch.clear();
            for (unsigned i = 0; i < cmd.ElemCount; ++i) {
                // Indices are relative to the command's VtxOffset. Each one is expanded into a
                // full vertex, since DrawTriangles is given a plain vertex list without indices.
                const ImDrawVert& v = list.VtxBuffer[static_cast<int>(
                    cmd.VtxOffset + list.IdxBuffer[static_cast<int>(cmd.IdxOffset + i)])];
                const ImVec4 c = ImGui::ColorConvertU32ToFloat4(v.col);
                s.scratch.push_back(
                    {Vector3((v.pos.x - offset.x) * scale.x, height - (v.pos.y - offset.y) * scale.y, 0),
                     Vector2(v.uv.x, v.uv.y), Vector4(c.x, c.y, c.z, c.w)});
            }
            // ImGui counts from the top, the canvas from the bottom.
            canvas.PushClip(Rect{x0, height - y1, x1 - x0, y1 - y0});
            canvas.DrawTriangles(s.scratch.data(), s.scratch.size(), static_cast<Texture*>(cmd.TextureId));
            canvas.PopClip();
        }
    }
}

}  // namespace

void DevOverlay::Open() {
    OverlayState& s = State();
    if (s.open) return;
    EnsureContext(s);
    s.open = true;
    s.drawReady = false;
    s.log = std::make_unique<LogView>();
    // The filter text survives a close, so the new log view has to be given it again to match what
    // the text field shows.
    s.log->SetFilter(s.filter.data());
    s.seenVersion = 0;
    s.pressTaken = false;
    s.overlay = Renderer::Get().AddOverlay(kOverlayOrder, DrawOverlay);
    Log::Info("developer overlay: open (log viewer and figures)");
}

// Does nothing when already closed, so DevOverlayDetachWindow can call it unconditionally. The
// ImGui context is left alive.
void DevOverlay::Close() {
    OverlayState& s = State();
    if (!s.open) return;
    s.open = false;
    s.drawReady = false;
    Renderer::Get().RemoveOverlay(s.overlay);
    s.overlay = 0;
    s.log.reset();
    s.panes.clear();
    FollowTextInput(s, false);
    Log::Info("developer overlay: closed");
}

bool DevOverlay::isOpen() {
    return State().open;
}

void DevOverlay::SetGameFigures(FigureSource source) {
    State().gameFigures = std::move(source);
}

// The rate is frames divided by their summed time, not a mean of per-frame rates: 180 frames over
// 3.6 seconds show 50.0. Sums and maxima don't depend on order, so the ring is read slot by slot.
// With nothing recorded the rows show "-".
std::vector<Figure> DevOverlay::CurrentFigures() {
    const OverlayState& s = State();
    std::vector<Figure> rows;
    float cpuSum = 0, cpuMax = 0, seconds = 0;
    for (std::size_t i = 0; i < s.frames.count; ++i) {
        cpuSum += s.frames.cpuMs[i];
        cpuMax = std::max(cpuMax, s.frames.cpuMs[i]);
        seconds += s.frames.seconds[i];
    }
    const auto frames = static_cast<float>(s.frames.count);
    rows.push_back({"frames a second", seconds > 0 ? fmt::format("{:.1f}", frames / seconds) : "-"});
    rows.push_back({"frame CPU time",
                    s.frames.count ? fmt::format("{:.2f} ms mean, {:.2f} ms top", cpuSum / frames, cpuMax) : "-"});
    rows.push_back({"physics step", fmt::format("{:.2f} ms", Physics::lastFrameStepMs())});
    rows.push_back({"draw calls (last drawn frame)", fmt::format("{}", Renderer::Get().Stats().drawCalls)});
    // Called last, when the engine's own rows are already in the list.
    if (s.gameFigures) s.gameFigures(rows);
    return rows;
}

void DevOverlay::RecordFrameMs(double milliseconds) {
    State().frames.Add(static_cast<float>(milliseconds), Time::unscaledDeltaTime());
}

// Runs one whole ImGui frame. The order matters: display size, time step, input and font must be
// set before ImGui::NewFrame, which reads them and locks the font atlas.
void DevOverlay::BuildFrame() {
    OverlayState& s = State();
    s.drawReady = false;
    if (!s.open) return;
    ImGui::SetCurrentContext(s.context);
    ImGuiIO& io = ImGui::GetIO();
    if (s.sdlInput) {
        ImGui_ImplSDL2_NewFrame();
    } else {
        io.DisplaySize = {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
        io.DisplayFramebufferScale = {1, 1};
    }
    if (io.DisplaySize.x <= 0 || io.DisplaySize.y <= 0) return;
    // ImGui expects a positive time step, so a zero delta is raised to a small one.
    io.DeltaTime = std::max(Time::unscaledDeltaTime(), 1e-4f);
    if (s.fingerDown || s.fingerLiftPending) {
        // Written after the backend's NewFrame so that the finger's position replaces the mouse
        // position the backend has just set.
        io.MousePos = s.fingerPos;
        io.MouseDown[0] = s.fingerDown;
        s.fingerSeen = s.fingerDown;
        // A tap shorter than a frame still reaches ImGui as a press, then a lift.
        if (s.fingerLiftPending && s.fingerDown) {
            s.fingerDown = false;
        } else {
            s.fingerLiftPending = false;
        }
    }
    // Sized for a portrait phone's 540 × 960 points, larger on larger screens, in half steps.
    const float uiScale = std::clamp(
        std::floor(std::min(io.DisplaySize.x / 540.0f, io.DisplaySize.y / 960.0f) * 2.0f) / 2.0f, 1.0f, 4.0f);
    // The UI scale follows the tighter axis: 1000 × 1600 points give ratios of 1.85 and 1.67, and
    // the smaller one rounds down to 1.5. The pixel scale is kept at 1 or more, so glyphs are
    // never rasterised below their layout size.
    EnsureFont(s, uiScale, std::max(1.0f, io.DisplayFramebufferScale.y));

    ImGui::NewFrame();
    s.panes.clear();
    const float pad = 8 * uiScale;
    const float width = io.DisplaySize.x - 2 * pad;
    DrawFigures(s, {pad, pad}, width);
    const float logTop = io.DisplaySize.y * 0.3f;
    // On a display 1000 points high with a pad of 8, the log starts at 300 and is 612 high,
    // leaving the bottom 88 points uncovered.
    const bool keepOpen = DrawLog(s, {pad, logTop}, {width, io.DisplaySize.y * 0.62f - pad});
    ImGui::Render();
    s.drawReady = true;
    FollowTextInput(s, io.WantTextInput);
    if (!keepOpen) Close();
}

// Null while the overlay is closed. The pointer is valid only until the next Close, so callers
// should not keep it.
LogView* DevOverlay::logView() {
    return State().log.get();
}

void DevOverlayAttachWindow(SDL_Window* window, SDL_GLContext context) {
    OverlayState& s = State();
    // The backend is tied to the window it was started with, so it is shut down before another
    // window, or none, takes its place.
    if (s.context && s.sdlInput) {
        ImGui::SetCurrentContext(s.context);
        ImGui_ImplSDL2_Shutdown();
        s.sdlInput = false;
    }
    s.window = window;
    s.gl = context;
    // An overlay already open (a headless run makes its window only at its first capture) keeps
    // the frame it has built and reads the window's input from now on.
    if (s.context && window) {
        ImGui::SetCurrentContext(s.context);
        s.sdlInput = ImGui_ImplSDL2_InitForOpenGL(window, context);
    }
}

void DevOverlayDetachWindow() {
    OverlayState& s = State();
    // Closing first removes the draw callback and turns off text input the overlay had started;
    // only then is the context taken away.
    DevOverlay::Close();
    DestroyContext(s);
    s.window = nullptr;
    s.gl = nullptr;
}

// Returns true when the event belongs to the overlay. ImGui sees each event while the overlay is
// open, even those that are not taken.
bool DevOverlayTakesEvent(const SDL_Event& event) {
    OverlayState& s = State();
    if (!s.open || !s.context) return false;
    ImGui::SetCurrentContext(s.context);
    if (s.sdlInput) ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    int ww = 0, wh = 0;
    if (s.window) SDL_GetWindowSize(s.window, &ww, &wh);
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL also synthesises mouse presses from touches. Those are left to the
            // SDL_FINGERDOWN case, which decides for the finger itself.
            if (event.button.which == SDL_TOUCH_MOUSEID) return false;
            // Assigned on each press, so a drag that began over the game stays the game's even
            // when it crosses a pane.
            s.pressTaken = OverPane(s, {static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
            return s.pressTaken;
        case SDL_FINGERDOWN: {
            // SDL gives finger positions as fractions of the window: 0.5 across a window 540 wide
            // is point 270.
            const ImVec2 at{event.tfinger.x * static_cast<float>(ww), event.tfinger.y * static_cast<float>(wh)};
            if (!OverPane(s, at)) return false;
            s.pressTaken = true;
            s.fingerDown = true;
            s.fingerSeen = false;
            s.fingerLiftPending = false;
            s.fingerPos = at;
            return true;
        }
        case SDL_FINGERMOTION:
            if (!s.pressTaken || !s.fingerDown) return s.pressTaken;
            s.fingerPos = {event.tfinger.x * static_cast<float>(ww), event.tfinger.y * static_cast<float>(wh)};
            return true;
        case SDL_FINGERUP:
            if (!s.pressTaken) return false;
            s.pressTaken = false;
            if (s.fingerSeen) {
                s.fingerDown = false;
            } else {
                // ImGui has not seen this press yet, so fingerDown stays true. The next BuildFrame
                // reports the press and the one after it reports the lift.
                s.fingerLiftPending = true;
            }
            return true;
        case SDL_MOUSEMOTION:
            // Plain hovering is not taken; motion belongs to the overlay only during a press it
            // owns.
            return s.pressTaken;
        case SDL_MOUSEBUTTONUP: {
            const bool taken = s.pressTaken;
            s.pressTaken = false;
            return taken;
        }
        case SDL_MOUSEWHEEL:
            return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // F1 stays the game's: it is how the developer panel is closed again.
            return io.WantCaptureKeyboard && event.key.keysym.sym != SDLK_F1;
        case SDL_TEXTINPUT:
            return io.WantTextInput;
        default:
            return false;
    }
}

}  // namespace engine::platform
