#pragma once

// Shared by the view layer's own sources; not for users.

#include "platform/ui/Geometry.h"

#include <cstdint>
#include <vector>

namespace ui {

class View;

namespace detail {

// Serials key the compositor's textures. Destroyed owners are collected only while a
// compositor exists, so that nothing grows without one.
std::uint64_t nextSerial();
void noteDestroyed(std::uint64_t serial);
std::vector<std::uint64_t> takeDestroyed();
void setCollectDestroyed(bool collect);

enum class Property { Alpha, Center, Transform, BackgroundColor };

struct PropertyValue {
    float alpha = 1.0f;
    Point center;
    Transform transform;
    Color color;
};

// Called by View's setters: `before` is what was shown before the model changed.
void propertyChanged(View& view, Property property, const PropertyValue& before);
void viewDestroyed(View& view);

} // namespace detail
} // namespace ui
