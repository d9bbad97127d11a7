#define GL_GLEXT_PROTOTYPES 1
#include "platform/of/VertexBuffer.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <utility>

VertexBuffer::~VertexBuffer() {
    release();
}

VertexBuffer::VertexBuffer(VertexBuffer&& other) noexcept
    : arrays_(std::exchange(other.arrays_, 0)), elements_(std::exchange(other.elements_, 0)) {}

VertexBuffer& VertexBuffer::operator=(VertexBuffer&& other) noexcept {
    if (this != &other) {
        // Skipped on self-move, which would otherwise delete the very buffers being kept.
        release();
        arrays_ = std::exchange(other.arrays_, 0);
        elements_ = std::exchange(other.elements_, 0);
    }
    return *this;
}

void VertexBuffer::release() {
    if (arrays_ != 0) {
        glDeleteBuffers(1, &arrays_);
    }
    if (elements_ != 0) {
        glDeleteBuffers(1, &elements_);
    }
    // Zero means no buffer; empty() and the lazy creation checks rely on this.
    arrays_ = elements_ = 0;
}

void VertexBuffer::uploadArrays(std::size_t bytes) {
    if (arrays_ == 0) {
        glGenBuffers(1, &arrays_);
    }
    glBindBuffer(GL_ARRAY_BUFFER, arrays_);
    // A fresh store each time: the driver need not wait for draws still reading the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_DRAW);
}

void VertexBuffer::writeArrays(std::size_t offset, const void* data, std::size_t bytes) {
    if (bytes == 0) {
        return;
    }
    // Writes into the currently bound array buffer; offset plus bytes must lie within the size
    // given to uploadArrays.
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes),
                    data);
}

void VertexBuffer::uploadIndices(const void* data, std::size_t bytes) {
    if (elements_ == 0) {
        glGenBuffers(1, &elements_);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elements_);
    // Indices are uploaded in one call together with their data, and the buffer stays bound to the
    // element target.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
}

void VertexBuffer::bindArrays() const {
    glBindBuffer(GL_ARRAY_BUFFER, arrays_);
}

void VertexBuffer::bindIndices() const {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elements_);
}

void VertexBuffer::unbind() {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}
