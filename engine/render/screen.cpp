// Screen size, DPI and the queue of requested captures.
#include "engine/render/screen.h"

namespace engine {
namespace {
// One function-local static, built on first use, holds the size, DPI and capture queue behind the
// static accessors; until the platform side sets them, readers get the defaults below.
struct ScreenState {
    int width = 540;
    int height = 960;
    float dpi = 96.0f;
    std::vector<std::string> captures;
};
ScreenState& State() {
    static ScreenState state;
    return state;
}
}  // namespace

int Screen::width() {
    return State().width;
}
int Screen::height() {
    return State().height;
}
float Screen::dpi() {
    return State().dpi;
}
void Screen::Capture(const std::string& path) {
    State().captures.push_back(path);
}
void Screen::SetSize(int width, int height) {
    State().width = width;
    State().height = height;
}
void Screen::SetDpi(float dpi) {
    State().dpi = dpi;
}
bool Screen::capturePending() {
    return !State().captures.empty();
}
std::vector<std::string> Screen::TakeCaptures() {
    std::vector<std::string> out;
    // Swapping with an empty vector hands over the queue and clears it in one step, so no path is
    // returned twice.
    out.swap(State().captures);
    return out;
}

}  // namespace engine
