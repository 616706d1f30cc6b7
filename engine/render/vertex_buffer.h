// Vertex data rebuilt every frame (lines, the 2D overlay, instance attributes): a GL buffer that
// is orphaned and refilled, with the generation check that lets it outlive a context.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/math.h"

namespace engine::render {

/// The plain vertex format of the Color program: position, texture coordinate, colour.
struct ColorVertex {
    Vector3 position;
    Vector2 uv;
    Vector4 color;
};

class StreamBuffer {
public:
    StreamBuffer() = default;
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;
    ~StreamBuffer();

    /// Replace the contents (binds the buffer to GL_ARRAY_BUFFER).
    void Upload(const void* data, std::size_t bytes);
    /// Bind to GL_ARRAY_BUFFER (creating it if needed).
    void Bind();
    /// Fresh storage of at least `bytes` for this frame (bound afterwards); fill with SubData.
    void Reserve(std::size_t bytes);
    void SubData(std::size_t offset, const void* data, std::size_t bytes);

private:
    unsigned buffer_ = 0;
    std::uint32_t generation_ = 0;
    std::size_t capacity_ = 0;
};

/// A vertex array over a StreamBuffer of ColorVertex.
class ColorVertexStream {
public:
    ColorVertexStream() = default;
    ColorVertexStream(const ColorVertexStream&) = delete;
    ColorVertexStream& operator=(const ColorVertexStream&) = delete;
    ~ColorVertexStream();

    /// Upload and leave the vertex array bound, ready for glDrawArrays.
    void Upload(const ColorVertex* vertices, std::size_t count);

private:
    StreamBuffer buffer_;
    unsigned vao_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace engine::render
