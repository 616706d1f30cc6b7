// The GL ES 3.0 device: checks the current context once it exists, counts the draw calls of a
// frame and caches the little GL state the renderer switches often. GPU handles made under one
// context carry its generation, so a resource outliving a context re-uploads instead of crashing.
#pragma once

#include <cstdint>
#include <string>

namespace engine::render {

enum class BlendMode { Opaque, Transparent, Additive };

struct DrawCounters {
    int drawCalls = 0;
    std::int64_t triangles = 0;
    std::int64_t instances = 0;
};

class Device {
public:
    /// Checks the GL context current on this thread (OpenGL ES 3.0 or better). False with one error
    /// line naming what is missing; the renderer then stays off.
    static bool Init();
    /// Forget the context (it is about to be destroyed). GPU handles of this generation go stale.
    static void Shutdown();
    static bool ready();
    /// Bumped by each Init: a GPU resource made under another generation must be re-created.
    static std::uint32_t generation();

    static const std::string& versionString();
    static const std::string& rendererString();
    static int maxTextureSize();

    static void CountDraw(std::int64_t triangles, std::int64_t instances);
    static const DrawCounters& counters();
    static void ResetCounters();

    // Cached state.
    static void SetBlend(BlendMode mode);
    static void SetDepth(bool test, bool write);
    static void SetCullBack(bool cull);
    static void SetScissor(bool enabled, int x = 0, int y = 0, int width = 0, int height = 0);
    /// Forget the cached state (after foreign GL calls, or a new frame).
    static void InvalidateState();
};

}  // namespace engine::render
