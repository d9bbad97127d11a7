#include "scenes/NoiseMesh.h"

#include "platform/of/ofAppRunner.h"
#include "platform/of/ofMath.h"

NoiseMesh::NoiseMesh() : scale(5.0f), amount(10.0f), speed(5.0f) {}

ofMesh& NoiseMesh::applyNoise(const ofMesh& source) {
    mesh.clear();
    mesh = source;
    auto& vertices = mesh.getVertices();
    const std::size_t count = vertices.size();
    if (count == 0) {
        return mesh;
    }
    for (auto* column : {&x_, &y_, &z_, &xs_, &ys_, &zs_, &w_, &n_}) {
        column->resize(count);
    }
    const float s = scale;
    const float a = amount;
    const float w = ofGetElapsedTimef() / speed;
    for (std::size_t i = 0; i < count; ++i) {
        x_[i] = vertices[i].x;
        y_[i] = vertices[i].y;
        z_[i] = vertices[i].z;
        xs_[i] = x_[i] / s;
        ys_[i] = y_[i] / s;
        zs_[i] = z_[i] / s;
        w_[i] = w;
    }
    // The three moves of a vertex depend on each other only within the vertex, so each is
    // one pass over all of them: x from (x, y, z), y from (z, x', y), z from (y', z, x').
    ofSignedNoiseBatch(xs_.data(), ys_.data(), zs_.data(), w_.data(), n_.data(), count);
    for (std::size_t i = 0; i < count; ++i) {
        x_[i] = x_[i] + n_[i] * a;
        xs_[i] = x_[i] / s;
    }
    ofSignedNoiseBatch(zs_.data(), xs_.data(), ys_.data(), w_.data(), n_.data(), count);
    for (std::size_t i = 0; i < count; ++i) {
        y_[i] = y_[i] + n_[i] * a;
        ys_[i] = y_[i] / s;
    }
    ofSignedNoiseBatch(ys_.data(), zs_.data(), xs_.data(), w_.data(), n_.data(), count);
    for (std::size_t i = 0; i < count; ++i) {
        vertices[i] = glm::vec3(x_[i], y_[i], z_[i] + n_[i] * a);
    }
    return mesh;
}
