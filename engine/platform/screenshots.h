// The screenshots a run asks for on its command line (--screenshot FRAME:FILE, repeatable):
// at each listed frame the screen is asked to capture itself into the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::platform {

class ScreenshotSchedule {
public:
    /// "FRAME:FILE". "" when taken, else what is wrong with it.
    std::string Add(std::string_view spec);
    void Add(std::uint64_t frame, std::string file);

    /// Ask Screen for every capture due at this frame (once each); how many were asked for.
    int RequestDue(std::uint64_t frame);

    /// Counts captures that could not be written (the renderer has logged each).
    void RecordFailures(int count) { failed_ += count; }
    /// Captures that failed, and "FILE at frame N" for each shot never asked for (the run ended
    /// before its frame).
    int failed() const { return failed_; }
    std::vector<std::string> NeverTaken() const;

    bool empty() const { return shots_.empty(); }
    std::size_t size() const { return shots_.size(); }
    /// Last frame with a screenshot (0 when none).
    std::uint64_t lastFrame() const;

private:
    struct Shot {
        std::uint64_t frame;
        std::string file;
        bool requested = false;
    };
    std::vector<Shot> shots_;
    int failed_ = 0;
};

}  // namespace engine::platform
