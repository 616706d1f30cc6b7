// Streamed vertex buffers.
#include "engine/render/vertex_buffer.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/render/device.h"
#include "engine/render/shader.h"

namespace engine::render {

StreamBuffer::~StreamBuffer() {
    if (buffer_ && generation_ == Device::generation() && Device::ready()) glDeleteBuffers(1, &buffer_);
}

void StreamBuffer::Bind() {
    // A buffer name from an earlier generation is replaced, not deleted. Capacity goes back to
    // zero because the new name has no storage yet.
    if (!buffer_ || generation_ != Device::generation()) {
        glGenBuffers(1, &buffer_);
        generation_ = Device::generation();
        capacity_ = 0;
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
}

void StreamBuffer::Reserve(std::size_t bytes) {
    Bind();
    // Grows with half as much again to spare, and at least 4096 bytes: a request for 10000 gives
    // 15000, one for 100 gives 4096. Smaller requests later keep the larger size.
    if (bytes > capacity_) capacity_ = std::max<std::size_t>(bytes + bytes / 2, 4096);
    // Fresh storage every frame (orphaning): the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
}

void StreamBuffer::SubData(std::size_t offset, const void* data, std::size_t bytes) {
    // Writes to whatever is bound to GL_ARRAY_BUFFER, so Reserve must come first with no other
    // buffer bound in between, and offset + bytes must fit the reserved size.
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
}

void StreamBuffer::Upload(const void* data, std::size_t bytes) {
    Reserve(bytes);
    SubData(0, data, bytes);
}

ColorVertexStream::~ColorVertexStream() {
    if (vao_ && generation_ == Device::generation() && Device::ready()) glDeleteVertexArrays(1, &vao_);
}

void ColorVertexStream::Upload(const ColorVertex* vertices, std::size_t count) {
    const bool fresh = !vao_ || generation_ != Device::generation();
    if (fresh) {
        glGenVertexArrays(1, &vao_);
        generation_ = Device::generation();
    }
    glBindVertexArray(vao_);
    // Must run before the attribute setup below: glVertexAttribPointer records the buffer bound at
    // that moment in the vertex array.
    buffer_.Upload(vertices, count * sizeof(ColorVertex));
    // The layout is stored in the vertex array and the buffer keeps its name within a generation,
    // so refilling it needs no new setup.
    if (fresh) {
        glEnableVertexAttribArray(kAttrPosition);
        glVertexAttribPointer(kAttrPosition, 3, GL_FLOAT, GL_FALSE, sizeof(ColorVertex),
                              reinterpret_cast<void*>(offsetof(ColorVertex, position)));
        glEnableVertexAttribArray(kAttrUv);
        glVertexAttribPointer(kAttrUv, 2, GL_FLOAT, GL_FALSE, sizeof(ColorVertex),
                              reinterpret_cast<void*>(offsetof(ColorVertex, uv)));
        glEnableVertexAttribArray(kAttrColor);
        glVertexAttribPointer(kAttrColor, 4, GL_FLOAT, GL_FALSE, sizeof(ColorVertex),
                              reinterpret_cast<void*>(offsetof(ColorVertex, color)));
    }
}

}  // namespace engine::render
