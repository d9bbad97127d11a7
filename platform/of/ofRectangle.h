#pragma once

// A rectangle in pixels; an empty one (the default) means "the current viewport" where the
// cameras take one.
struct ofRectangle {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    ofRectangle() = default;
    ofRectangle(float px, float py, float w, float h) : x(px), y(py), width(w), height(h) {}
    bool isEmpty() const { return width == 0.0f && height == 0.0f; }
};
