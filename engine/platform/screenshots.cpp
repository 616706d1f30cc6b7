// Screenshot requests by frame.
#include "engine/platform/screenshots.h"

#include <algorithm>

#include "engine/platform/input_script.h"
#include "engine/render/screen.h"

namespace engine::platform {

std::string ScreenshotSchedule::Add(std::string_view spec) {
    const auto colon = spec.find(':');
    std::uint64_t frame = 0;
    // The first colon splits the spec, so the file part may hold colons itself: "120:a:b.png"
    // gives the file "a:b.png". An empty file name, as in "120:", is refused.
    if (colon == std::string_view::npos || colon + 1 >= spec.size() || !ParseScriptFrame(spec.substr(0, colon), frame))
        return "'" + std::string(spec) + "' is not FRAME:FILE";
    Add(frame, std::string(spec.substr(colon + 1)));
    return "";
}

void ScreenshotSchedule::Add(std::uint64_t frame, std::string file) {
    shots_.push_back({frame, std::move(file)});
}

int ScreenshotSchedule::RequestDue(std::uint64_t frame) {
    int count = 0;
    // Testing with <= still catches a shot whose exact frame was skipped, and the requested flag
    // stops a second capture. With shots at 5 and 10, a first call for frame 12 asks for both and
    // returns 2.
    for (Shot& shot : shots_)
        if (!shot.requested && shot.frame <= frame) {
            shot.requested = true;
            Screen::Capture(shot.file);
            ++count;
        }
    return count;
}

std::vector<std::string> ScreenshotSchedule::NeverTaken() const {
    std::vector<std::string> missed;
    for (const Shot& shot : shots_)
        if (!shot.requested) missed.push_back(shot.file + " at frame " + std::to_string(shot.frame));
    return missed;
}

// Shots can be added in any order, so all are searched.
std::uint64_t ScreenshotSchedule::lastFrame() const {
    std::uint64_t last = 0;
    for (const Shot& shot : shots_) last = std::max(last, shot.frame);
    return last;
}

}  // namespace engine::platform
