#include "platform/of/ofMesh.h"

#include "platform/foundation/Log.h"

#include <GL/gl.h>

#include <algorithm>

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
    return GL_POINTS;
}

} // namespace

void ofMesh::clear() {
    vertices_.clear();
    colors_.clear();
    normals_.clear();
    texCoords_.clear();
    indices_.clear();
}

void ofMesh::addVertices(const std::vector<glm::vec3>& v) {
    vertices_.insert(vertices_.end(), v.begin(), v.end());
}

void ofMesh::draw() const {
    drawAs(mode_);
}
void ofMesh::drawVertices() const {
    drawAs(OF_PRIMITIVE_POINTS);
}

void ofMesh::drawWireframe() const {
    glPushAttrib(GL_POLYGON_BIT);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    drawAs(mode_);
    glPopAttrib();
}

void ofMesh::drawAs(ofPrimitiveMode mode) const {
    const std::size_t n = vertices_.size();
    if (n == 0) {
        return;
    }
    bool useIndices = false;
    if (!indices_.empty()) {
        ofIndexType largest = *std::max_element(indices_.begin(), indices_.end());
        if (largest >= n) {
            static bool logged = false;
            if (!logged) {
                platform::log("ofMesh: index %u beyond %zu vertices; drawing the vertices in order",
                              largest, n);
                logged = true;
            }
            useIndices = false;
        } else {
            useIndices = true;
        }
    }
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices_.data());
    if (colors_.size() >= n) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, colors_.data());
    }
    if (normals_.size() >= n) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, normals_.data());
    }
    if (texCoords_.size() >= n) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, texCoords_.data());
    }
    if (useIndices) {
        glDrawElements(glMode(mode), static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_INT,
                       indices_.data());
    } else {
        glDrawArrays(glMode(mode), 0, static_cast<GLsizei>(n));
    }
    glPopClientAttrib();
    // Colour arrays leave the current colour undefined; restore white like the platform.
    if (colors_.size() >= n) {
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
}
