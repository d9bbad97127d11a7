#pragma once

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

// Vertices with optional colours, normals, texture coordinates and indices, drawn with the
// fixed-function pipeline from client-side arrays. Copies are whole copies.
class ofMesh {
public:
    void setMode(ofPrimitiveMode mode) { mode_ = mode; }
    ofPrimitiveMode getMode() const { return mode_; }

    void clear();

    void addVertex(const glm::vec3& v) { vertices_.push_back(v); }
    void addVertices(const std::vector<glm::vec3>& v);
    void addColor(const ofFloatColor& c) { colors_.push_back(c); }
    void addNormal(const glm::vec3& n) { normals_.push_back(n); }
    void addTexCoord(const glm::vec2& t) { texCoords_.push_back(t); }
    void addIndex(ofIndexType i) { indices_.push_back(i); }

    std::vector<glm::vec3>& getVertices() { return vertices_; }
    const std::vector<glm::vec3>& getVertices() const { return vertices_; }
    std::vector<ofFloatColor>& getColors() { return colors_; }
    const std::vector<ofFloatColor>& getColors() const { return colors_; }
    std::vector<glm::vec3>& getNormals() { return normals_; }
    const std::vector<glm::vec3>& getNormals() const { return normals_; }
    std::vector<glm::vec2>& getTexCoords() { return texCoords_; }
    const std::vector<glm::vec2>& getTexCoords() const { return texCoords_; }
    std::vector<ofIndexType>& getIndices() { return indices_; }
    const std::vector<ofIndexType>& getIndices() const { return indices_; }
    glm::vec3* getVerticesPointer() { return vertices_.data(); }
    ofFloatColor* getColorsPointer() { return colors_.data(); }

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
    void setVertex(std::size_t i, const glm::vec3& v) { vertices_.at(i) = v; }
    ofFloatColor getColor(std::size_t i) const { return colors_.at(i); }
    void setColor(std::size_t i, const ofFloatColor& c) { colors_.at(i) = c; }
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
    void drawAs(ofPrimitiveMode mode) const;

    ofPrimitiveMode mode_ = OF_PRIMITIVE_TRIANGLES;
    std::vector<glm::vec3> vertices_;
    std::vector<ofFloatColor> colors_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec2> texCoords_;
    std::vector<ofIndexType> indices_;
};
