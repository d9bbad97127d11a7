#pragma once

#include <cstddef>

// A mesh's GL buffers: one array buffer for its per-vertex attributes and one element buffer
// for its indices. Made on the first upload (with a context current) and freed by the
// destructor; a copy starts without buffers, so every mesh uploads its own.
class VertexBuffer {
public:
    VertexBuffer() = default;
    ~VertexBuffer();
    VertexBuffer(const VertexBuffer&) {}
    VertexBuffer& operator=(const VertexBuffer&) { return *this; }
    VertexBuffer(VertexBuffer&& other) noexcept;
    VertexBuffer& operator=(VertexBuffer&& other) noexcept;

    bool empty() const { return arrays_ == 0; }

    // Replaces the array buffer's contents with `bytes` bytes, then writes each part at its
    // offset; binds it (and leaves it bound for the attribute pointers).
    void uploadArrays(std::size_t bytes);
    void writeArrays(std::size_t offset, const void* data, std::size_t bytes);
    void uploadIndices(const void* data, std::size_t bytes);
    void bindArrays() const;
    void bindIndices() const;
    static void unbind();

private:
    void release();

    unsigned arrays_ = 0;
    unsigned elements_ = 0;
};
