// Fixtures for the renderer's tests: a clean scene per test, error lines caught from the log,
// and (for tests that draw) one headless GL backend per test program with a read-back helper.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/platform/backend.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"

namespace render_test {

/// Error lines written while it lives.
class ErrorLines {
public:
    ErrorLines() {
        handle_ = engine::Log::AddSink([this](const engine::LogEntry& e) {
            if (e.level == engine::LogLevel::Error) lines.push_back(e.text);
        });
    }
    ~ErrorLines() { engine::Log::RemoveSink(handle_); }
    std::vector<std::string> lines;

private:
    int handle_;
};

struct SceneTest : testing::Test {
    void SetUp() override {
        engine::Scene::ResetForTests();
        engine::Time::Reset();
        engine::Screen::SetSize(540, 960);
    }
    void TearDown() override { engine::Scene::ResetForTests(); }
};

/// Tests that draw: a headless backend (offscreen SDL with EGL) shared by the program's tests.
struct GlTest : SceneTest {
    static void SetUpTestSuite() {
        if (!backend) backend = engine::platform::CreateBackend(true, 540, 960);
    }
    void SetUp() override {
        SceneTest::SetUp();
        ASSERT_TRUE(backend && backend->graphicsReady())
            << "no OpenGL ES 3 context: the headless backend needs Mesa's EGL (libegl-mesa0, libgl1-mesa-dri)";
    }
    /// Draw the current scene (and overlays) at the screen's size and read it back.
    static std::vector<std::uint8_t> Draw() {
        engine::RenderScene(engine::Screen::width(), engine::Screen::height());
        return engine::Renderer::Get().ReadPixels(engine::Screen::width(), engine::Screen::height());
    }
    static inline std::unique_ptr<engine::platform::PlatformBackend> backend;
};

struct Rgba {
    int r, g, b, a;
};
inline Rgba PixelAt(const std::vector<std::uint8_t>& pixels, int width, int x, int y) {
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace render_test
