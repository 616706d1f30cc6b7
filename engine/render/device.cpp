// GL ES context checks, draw-call counters and a small state cache.
#include "engine/render/device.h"

#include <epoxy/gl.h>

#include "engine/base/log.h"

namespace engine::render {
namespace {

// Holds the one set of facts, counters and cached GL settings that the static Device methods
// share. Init() has to succeed on a thread with a current context before ready() turns true; it
// then drops the cached settings, since a new context starts with its own. The Set methods compare
// with the cache and skip GL calls that would change nothing, so GL state changed elsewhere must
// be followed by InvalidateState(). Both a successful Init() and Shutdown() raise the generation,
// which tells resources that their handles are stale.
struct DeviceState {
    bool ready = false;
    std::uint32_t generation = 0;
    std::string version;
    std::string renderer;
    int maxTextureSize = 0;
    DrawCounters counters;
    // -1: unknown, so the first Set always reaches GL.
    int blend = -1;
    int depthTest = -1;
    int depthWrite = -1;
    int cull = -1;
    int scissor = -1;
};

DeviceState& State() {
    static DeviceState state;
    return state;
}

}  // namespace

bool Device::Init() {
    DeviceState& s = State();
    // Cleared first, so a failed Init() after an earlier good one leaves the device off.
    s.ready = false;
    const GLubyte* version = glGetString(GL_VERSION);
    if (!version) {
        Log::Error("renderer: no OpenGL context is current; nothing will be drawn");
        return false;
    }
    s.version = reinterpret_cast<const char*>(version);
    const GLubyte* renderer = glGetString(GL_RENDERER);
    s.renderer = renderer ? reinterpret_cast<const char*>(renderer) : "unknown";
    // Shaders are GLSL ES 3.00; a desktop context runs them from 4.3 on (ES 3 compatibility).
    const int glVersion = epoxy_gl_version();
    // epoxy gives the version as major times ten plus minor: 4.3 is 43 and 3.0 is 30.
    if (epoxy_is_desktop_gl() ? glVersion < 43 : glVersion < 30) {
        Log::Error("renderer: OpenGL ES 3.0 is needed, the context offers \"{}\"; nothing will be drawn", s.version);
        return false;
    }
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &s.maxTextureSize);
    // Raised on success only. The first context gets 1, its Shutdown() makes it 2, and the next
    // Init() makes it 3.
    ++s.generation;
    s.ready = true;
    InvalidateState();
    return true;
}

void Device::Shutdown() {
    State().ready = false;
    // Handles of the dying context must never be used or deleted again.
    ++State().generation;
}

bool Device::ready() {
    return State().ready;
}
std::uint32_t Device::generation() {
    return State().generation;
}
const std::string& Device::versionString() {
    return State().version;
}
const std::string& Device::rendererString() {
    return State().renderer;
}
int Device::maxTextureSize() {
    return State().maxTextureSize;
}

// triangles is the number per instance: 2 triangles drawn 10 times add 20 triangles, 10 instances
// and one draw call.
void Device::CountDraw(std::int64_t triangles, std::int64_t instances) {
    DrawCounters& c = State().counters;
    ++c.drawCalls;
    c.triangles += triangles * instances;
    c.instances += instances;
}
const DrawCounters& Device::counters() {
    return State().counters;
}
void Device::ResetCounters() {
    State().counters = {};
}

void Device::SetBlend(BlendMode mode) {
    DeviceState& s = State();
    if (s.blend == static_cast<int>(mode)) return;
    s.blend = static_cast<int>(mode);
    switch (mode) {
        case BlendMode::Opaque:
            glDisable(GL_BLEND);
            break;
        case BlendMode::Transparent:
            glEnable(GL_BLEND);
            // Colour blends over; alpha accumulates coverage so captures stay opaque where drawn.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            // Adds the source, weighted by its alpha, to the colour already there; the target's
            // alpha stays as it was.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
    }
}

// The two flags are cached apart, so changing one costs one GL call. GL writes no depth while the
// test is disabled, so (false, true) leaves the depth buffer unchanged.
void Device::SetDepth(bool test, bool write) {
    DeviceState& s = State();
    if (s.depthTest != static_cast<int>(test)) {
        s.depthTest = test;
        if (test)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
    }
    if (s.depthWrite != static_cast<int>(write)) {
        s.depthWrite = write;
        glDepthMask(write ? GL_TRUE : GL_FALSE);
    }
}

void Device::SetCullBack(bool cull) {
    DeviceState& s = State();
    if (s.cull == static_cast<int>(cull)) return;
    s.cull = cull;
    if (cull) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
}

// Only the on/off switch is cached; the rectangle is sent on each enabling call. Two clips in a
// row cost one glEnable and two glScissor calls. x and y name the lower left pixel.
void Device::SetScissor(bool enabled, int x, int y, int width, int height) {
    DeviceState& s = State();
    if (enabled) {
        if (s.scissor != 1) glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, width, height);
    } else if (s.scissor != 0) {
        glDisable(GL_SCISSOR_TEST);
    }
    s.scissor = enabled;
}

// Makes no GL call itself; settings are sent again as the Set methods are next used.
void Device::InvalidateState() {
    DeviceState& s = State();
    s.blend = s.depthTest = s.depthWrite = s.cull = s.scissor = -1;
}

}  // namespace engine::render
