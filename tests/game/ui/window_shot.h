// Screenshot tests of windows: a headless backend per suite, the capture written to
// <build>/ui_windows/<window>_<height>.png, and the colour a control is mostly drawn in.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "engine/platform/backend.h"
#include "engine/render/image_io.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "windows_fixture.h"

namespace windows_test {

struct Shot {
    const char* window;
    const char* control;  ///< drawn at its centre in the colour below
    engine::Vector3 rgb;  ///< roughly, 0..255
    int width, height;
};

inline std::string ShotName(const Shot& s) {
    return std::string(s.window) + "_" + std::to_string(s.height);
}
inline void PrintTo(const Shot& s, std::ostream* os) {
    *os << ShotName(s);
}

class WindowShotTest : public WindowsTest, public testing::WithParamInterface<Shot> {
protected:
    static void SetUpTestSuite() { backend = engine::platform::CreateBackend(true, 1536, 2340); }
    static void TearDownTestSuite() { backend.reset(); }
    static inline std::unique_ptr<engine::platform::PlatformBackend> backend;

    /// Draw the frame as it stands and write it to the shot's file; returns the file.
    static std::string Capture(const Shot& s) {
        const std::filesystem::path dir = std::filesystem::path(POPDOLL_BUILD_DIR) / "ui_windows";
        std::filesystem::create_directories(dir);
        const std::string file = (dir / (ShotName(s) + ".png")).string();
        std::filesystem::remove(file);
        engine::Screen::Capture(file);
        engine::RenderScene(s.width, s.height);
        engine::Renderer::Get().WriteCaptures(s.width, s.height);
        return file;
    }

    /// The control's commonest colour (in steps of 32) over its rectangle in the capture, the
    /// middle of its bin; screen pixels and the rows read back both start at the lower left.
    static testing::AssertionResult CommonestColour(const std::string& file, engine::GameObject* control,
                                                    engine::Vector3& seen) {
        std::string why;
        const engine::render::Image shot = engine::render::ReadImageFile(file, &why);
        if (shot.empty()) return testing::AssertionFailure() << why;
        if (!control) return testing::AssertionFailure() << "no such control";
        const engine::Rect area = engine::ui::ScreenRect(*control->rectTransform());
        std::map<int, int> counts;
        for (int y = static_cast<int>(area.y); y < static_cast<int>(area.y + area.height); ++y)
            for (int x = static_cast<int>(area.x); x < static_cast<int>(area.x + area.width); ++x) {
                if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) continue;
                const std::uint8_t* p = &shot.rgba[(static_cast<std::size_t>(y) * shot.width + x) * 4];
                ++counts[(p[0] / 32) * 64 + (p[1] / 32) * 8 + p[2] / 32];
            }
        if (counts.empty()) return testing::AssertionFailure() << "the control is off the screen";
        const int bin =
            std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
        seen = engine::Vector3(bin / 64 * 32 + 16, bin / 8 % 8 * 32 + 16, bin % 8 * 32 + 16);
        return testing::AssertionSuccess();
    }
};

}  // namespace windows_test
