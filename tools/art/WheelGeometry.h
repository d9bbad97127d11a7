#pragma once

#include <array>
#include <string_view>

namespace art {

// The wheel's measures, all in proportion to the side of its square picture, so that the
// one pointer picture (scaled by its image view to every wheel) lands on the sockets of
// every layout. The interface files put their slot views on the same circle.
inline constexpr double kSlotRadiusRatio = 0.375; // slot centre from the wheel's centre
inline constexpr double kSlotSizeRatio = 0.15;    // side of a slot's drop area

struct WheelGeometry {
    std::string_view imageName; // bundle name of the picture
    double diameter;            // side of the square picture, in points

    double centre() const { return diameter / 2.0; }
    double slotRadius() const { return diameter * kSlotRadiusRatio; }
    double slotSize() const { return diameter * kSlotSizeRatio; }
};

inline constexpr std::array<WheelGeometry, 3> kWheelFaces{{
    {"OndixNoteWheel", 300.0},
    {"OndixNoteWheel_iPad", 560.0},
    {"OndixNoteWheel_iPad_pro", 760.0},
}};

// Drawn for the phone wheel; soft enough to scale to the larger ones.
inline constexpr WheelGeometry kPointer{"OndixNoteWheelPointer", 300.0};

} // namespace art
