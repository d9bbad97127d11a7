/*
 * A mesh kept as CPU-side arrays and drawn from a single GPU buffer. Every mutator sets changed_,
 * and the next draw re-uploads. The buffer holds the positions first, then colours, normals and
 * texture coordinates back to back, each only if it has an entry for every vertex. The offsets go
 * into layout_, and drawAs points the client arrays at them. Indices are used only when they all
 * fall within the vertex count; otherwise the vertices are drawn in order.
 */
#include "platform/of/ofMesh.h"

#include "platform/foundation/Log.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>

static_assert(sizeof(ofFloatColor) == 4 * sizeof(float), "colours go to GL as float arrays");
static_assert(sizeof(glm::vec3) == 3 * sizeof(float), "vertices go to GL as float arrays");

namespace {

GLenum glMode(ofPrimitiveMode mode) {
    switch (mode) {
    case OF_PRIMITIVE_TRIANGLES:
        return GL_TRIANGLES;
    case OF_PRIMITIVE_TRIANGLE_STRIP:
        return GL_TRIANGLE_STRIP;
    case OF_PRIMITIVE_TRIANGLE_FAN:
        return GL_TRIANGLE_FAN;
    case OF_PRIMITIVE_LINES:
        return GL_LINES;
    case OF_PRIMITIVE_LINE_STRIP:
        return GL_LINE_STRIP;
    case OF_PRIMITIVE_LINE_LOOP:
        return GL_LINE_LOOP;
    case OF_PRIMITIVE_POINTS:
        return GL_POINTS;
    }
    // Reached only for values outside the enum.
    return GL_POINTS;
}

} // namespace

void ofMesh::clear() {
    changed_ = true;
    vertices_.clear();
    colors_.clear();
    normals_.clear();
    texCoords_.clear();
    indices_.clear();
}

void ofMesh::addVertices(const std::vector<glm::vec3>& v) {
    changed_ = true;
    vertices_.insert(vertices_.end(), v.begin(), v.end());
}

void ofMesh::draw() const {
    drawAs(mode_);
}
void ofMesh::drawVertices() const {
    drawAs(OF_PRIMITIVE_POINTS);
}

void ofMesh::drawWireframe() const {
    // Saves the polygon mode, so the line mode doesn't outlast this draw.
    glPushAttrib(GL_POLYGON_BIT);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    drawAs(mode_);
    glPopAttrib();
}

void ofMesh::upload() const {
    const std::size_t n = vertices_.size();
    Layout layout;
    std::size_t bytes = n * sizeof(glm::vec3);
    // With 100 vertices, colours and texture coordinates but no normals: positions take 1200
    // bytes, colours sit at 1200 (ending at 2800), normals get no offset, and texture coordinates
    // sit at 2800 (3600 bytes in all). Shorter arrays are left out, and longer ones contribute
    // only their first n entries.
    auto place = [&](long& offset, std::size_t count, std::size_t itemBytes) {
        if (count >= n) {
            offset = static_cast<long>(bytes);
            bytes += n * itemBytes;
        }
    };
    place(layout.colors, colors_.size(), sizeof(ofFloatColor));
    place(layout.normals, normals_.size(), sizeof(glm::vec3));
    place(layout.texCoords, texCoords_.size(), sizeof(glm::vec2));
    buffer_.uploadArrays(bytes);
    buffer_.writeArrays(0, vertices_.data(), n * sizeof(glm::vec3));
    if (layout.colors >= 0) {
        buffer_.writeArrays(static_cast<std::size_t>(layout.colors), colors_.data(),
                            n * sizeof(ofFloatColor));
    }
    if (layout.normals >= 0) {
        buffer_.writeArrays(static_cast<std::size_t>(layout.normals), normals_.data(),
                            n * sizeof(glm::vec3));
    }
    if (layout.texCoords >= 0) {
        buffer_.writeArrays(static_cast<std::size_t>(layout.texCoords), texCoords_.data(),
                            n * sizeof(glm::vec2));
    }
    if (!indices_.empty()) {
        ofIndexType largest = *std::max_element(indices_.begin(), indices_.end());
        // The warning is logged at most once across every mesh.
        if (largest >= n) {
            static bool logged = false;
            if (!logged) {
                platform::log("ofMesh: index %u beyond %zu vertices; drawing the vertices in order",
                              largest, n);
                logged = true;
            }
        } else {
            layout.indices = true;
            buffer_.uploadIndices(indices_.data(), indices_.size() * sizeof(ofIndexType));
        }
    }
    layout_ = layout;
    changed_ = false;
}

void ofMesh::drawAs(ofPrimitiveMode mode) const {
    const std::size_t n = vertices_.size();
    if (n == 0) {
        return;
    }
    // Uploads lazily, only when changed or never uploaded.
    if (changed_ || buffer_.empty()) {
        upload();
    }
    auto at = [](long offset) {
        // With a buffer bound, GL reads these "pointers" as byte offsets into it.
        return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset));
    };
    // Restores which client arrays are enabled, so the next draw doesn't inherit the colour or
    // normal arrays.
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    buffer_.bindArrays();
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, at(0));
    if (layout_.colors >= 0) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, at(layout_.colors));
    }
    if (layout_.normals >= 0) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, at(layout_.normals));
    }
    if (layout_.texCoords >= 0) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, at(layout_.texCoords));
    }
    if (layout_.indices) {
        buffer_.bindIndices();
        glDrawElements(glMode(mode), static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_INT,
                       nullptr);
    } else {
        glDrawArrays(glMode(mode), 0, static_cast<GLsizei>(n));
    }
    // Unbinds before the restore, so later client-memory arrays aren't read as buffer offsets.
    VertexBuffer::unbind();
    glPopClientAttrib();
    // Colour arrays leave the current colour undefined; restore white like the platform.
    if (layout_.colors >= 0) {
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
}
