#include "engine/base/time.h"

#include <algorithm>

namespace engine {
namespace {

struct TimeState {
    float delta = 0;
    float unscaledDelta = 0;
    double time = 0;
    double unscaledTime = 0;
    float scale = 1;
    std::uint64_t frames = 0;
    float maxDelta = 1.0f / 3.0f;
    int targetFps = -1;
    bool quit = false;
};

TimeState& S() {
    static TimeState s;
    return s;
}

}  // namespace

float Time::deltaTime() {
    return S().delta;
}
float Time::unscaledDeltaTime() {
    return S().unscaledDelta;
}
double Time::time() {
    return S().time;
}
double Time::unscaledTime() {
    return S().unscaledTime;
}
float Time::timeScale() {
    return S().scale;
}
void Time::SetTimeScale(float scale) {
    S().scale = std::max(0.0f, scale);
}
std::uint64_t Time::frameCount() {
    return S().frames;
}
float Time::maximumDeltaTime() {
    return S().maxDelta;
}
void Time::SetMaximumDeltaTime(float seconds) {
    S().maxDelta = std::max(fixedDeltaTime, seconds);
}

void Time::BeginFrame(float realSeconds) {
    TimeState& s = S();
    s.unscaledDelta = std::clamp(realSeconds, 0.0f, s.maxDelta);
    s.delta = s.unscaledDelta * s.scale;
    // The clocks include the frame being run, so a wait of d seconds started on frame F
    // ends on the first frame whose clock is at least d later.
    s.time += s.delta;
    s.unscaledTime += s.unscaledDelta;
    s.frames++;
}

void Time::Reset() {
    S() = TimeState{};
}

int Application::targetFrameRate() {
    return S().targetFps;
}
void Application::SetTargetFrameRate(int fps) {
    S().targetFps = fps;
}
bool Application::quitRequested() {
    return S().quit;
}
void Application::Quit() {
    S().quit = true;
}
void Application::ResetQuit() {
    S().quit = false;
}

}  // namespace engine
