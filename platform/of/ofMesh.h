#pragma once

#include "platform/of/VertexBuffer.h"
#include "platform/of/ofColor.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum ofPrimitiveMode {
    OF_PRIMITIVE_TRIANGLES,
    OF_PRIMITIVE_TRIANGLE_STRIP,
    OF_PRIMITIVE_TRIANGLE_FAN,
    OF_PRIMITIVE_LINES,
    OF_PRIMITIVE_LINE_STRIP,
    OF_PRIMITIVE_LINE_LOOP,
    OF_PRIMITIVE_POINTS,
};

// Full 32-bit indices: point clouds hold far more than 65,536 vertices.
using ofIndexType = std::uint32_t;

// Vertices with optional colours, normals, texture coordinates and indices, drawn whole with
// the fixed-function pipeline from GL vertex buffers, uploaded again only after a change.
// Copies are whole copies (each with buffers of its own). Every non-const access counts as a
// change.
class ofMesh {
public:
    void setMode(ofPrimitiveMode mode) { mode_ = mode; }
    ofPrimitiveMode getMode() const { return mode_; }

    void clear();

    void addVertex(const glm::vec3& v) {
        changed_ = true;
        vertices_.push_back(v);
    }
    void addVertices(const std::vector<glm::vec3>& v);
    void addColor(const ofFloatColor& c) {
        changed_ = true;
        colors_.push_back(c);
    }
    void addNormal(const glm::vec3& n) {
        changed_ = true;
        normals_.push_back(n);
    }
    void addTexCoord(const glm::vec2& t) {
        changed_ = true;
        texCoords_.push_back(t);
    }
    void addIndex(ofIndexType i) {
        changed_ = true;
        indices_.push_back(i);
    }

    std::vector<glm::vec3>& getVertices() {
        changed_ = true;
        return vertices_;
    }
    const std::vector<glm::vec3>& getVertices() const { return vertices_; }
    std::vector<ofFloatColor>& getColors() {
        changed_ = true;
        return colors_;
    }
    const std::vector<ofFloatColor>& getColors() const { return colors_; }
    std::vector<glm::vec3>& getNormals() {
        changed_ = true;
        return normals_;
    }
    const std::vector<glm::vec3>& getNormals() const { return normals_; }
    std::vector<glm::vec2>& getTexCoords() {
        changed_ = true;
        return texCoords_;
    }
    const std::vector<glm::vec2>& getTexCoords() const { return texCoords_; }
    std::vector<ofIndexType>& getIndices() {
        changed_ = true;
        return indices_;
    }
    const std::vector<ofIndexType>& getIndices() const { return indices_; }
    glm::vec3* getVerticesPointer() {
        changed_ = true;
        return vertices_.data();
    }
    ofFloatColor* getColorsPointer() {
        changed_ = true;
        return colors_.data();
    }

    std::size_t getNumVertices() const { return vertices_.size(); }
    std::size_t getNumColors() const { return colors_.size(); }
    std::size_t getNumNormals() const { return normals_.size(); }
    std::size_t getNumTexCoords() const { return texCoords_.size(); }
    std::size_t getNumIndices() const { return indices_.size(); }
    bool hasVertices() const { return !vertices_.empty(); }
    bool hasColors() const { return !colors_.empty(); }
    bool hasNormals() const { return !normals_.empty(); }
    bool hasTexCoords() const { return !texCoords_.empty(); }
    bool hasIndices() const { return !indices_.empty(); }

    glm::vec3 getVertex(std::size_t i) const { return vertices_.at(i); }
    void setVertex(std::size_t i, const glm::vec3& v) {
        changed_ = true;
        vertices_.at(i) = v;
    }
    ofFloatColor getColor(std::size_t i) const { return colors_.at(i); }
    void setColor(std::size_t i, const ofFloatColor& c) {
        changed_ = true;
        colors_.at(i) = c;
    }
    glm::vec2 getTexCoord(std::size_t i) const { return texCoords_.at(i); }
    ofIndexType getIndex(std::size_t i) const { return indices_.at(i); }

    // Per-vertex attributes are used when there is one for every vertex; indices when every
    // one names a vertex (otherwise the vertices are drawn in order, and it is logged).
    void draw() const;
    void drawVertices() const; // as points
    void drawWireframe() const;

    // Reads an ASCII PLY file (a relative path is inside the bundle): vertices with their
    // optional normals, colours and texture coordinates, and faces as triangle indices.
    // False (logged) when the file cannot be read; the mesh is then empty.
    bool load(const std::string& path);

private:
    // What the buffers hold: offsets of the attributes present for every vertex (none: -1).
    struct Layout {
        long colors = -1;
        long normals = -1;
        long texCoords = -1;
        bool indices = false;
    };

    void drawAs(ofPrimitiveMode mode) const;
    void upload() const;

    ofPrimitiveMode mode_ = OF_PRIMITIVE_TRIANGLES;
    std::vector<glm::vec3> vertices_;
    std::vector<ofFloatColor> colors_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec2> texCoords_;
    std::vector<ofIndexType> indices_;
    mutable VertexBuffer buffer_;
    mutable Layout layout_;
    // A copy's buffers are empty, so it always counts as changed.
    struct ChangedFlag {
        bool value = true;
        ChangedFlag() = default;
        ChangedFlag(const ChangedFlag&) {}
        ChangedFlag& operator=(const ChangedFlag&) {
            value = true;
            return *this;
        }
        ChangedFlag& operator=(bool v) {
            value = v;
            return *this;
        }
        explicit operator bool() const { return value; }
    };
    mutable ChangedFlag changed_;
};
