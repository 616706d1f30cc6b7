// The screen as the game reads it: size in pixels, DPI, and PNG captures of the next rendered
// frame. The platform backend keeps the size current; the renderer fulfils the captures.
#pragma once

#include <string>
#include <vector>

namespace engine {

class Screen {
public:
    /// Drawable size in pixels (high-DPI windows report real pixels).
    static int width();
    static int height();
    /// Dots per inch of the display, a sensible default where the system cannot tell.
    static float dpi();

    /// Write the next rendered frame to path as a PNG. A path that cannot be written is one error
    /// line when the frame is written; the run goes on.
    static void Capture(const std::string& path);

    // Platform side.
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    static bool capturePending();
    /// The captures asked for since the last call, in order.
    static std::vector<std::string> TakeCaptures();
};

}  // namespace engine
