#pragma once

#include <array>
#include <string>
#include <string_view>

namespace art {

// The main screen's buttons, in the wheel's language: dark glass, thin luminous ice lines,
// the warm glow of the pointer for the one button that starts the music.
enum class HubButtonLook {
    start,     // deep glass, warm glowing rim
    startIdle, // frosted and pale: the start button while the samples load (dark title)
    random,    // deep glass, ice rim
    info,      // a round glass button with an "i"
};

struct HubButtonArt {
    std::string_view imageName;
    HubButtonLook look;
    double width; // points
    double height;
};

// Phone sizes, and the same looks half as large again for the tablets.
inline constexpr std::array<HubButtonArt, 8> kHubButtons{{
    {"OndixStartButton", HubButtonLook::start, 104.0, 44.0},
    {"OndixStartButtonIdle", HubButtonLook::startIdle, 104.0, 44.0},
    {"OndixRandomButton", HubButtonLook::random, 88.0, 40.0},
    {"OndixInfoButton", HubButtonLook::info, 40.0, 40.0},
    {"OndixStartButton_iPad", HubButtonLook::start, 156.0, 66.0},
    {"OndixStartButtonIdle_iPad", HubButtonLook::startIdle, 156.0, 66.0},
    {"OndixRandomButton_iPad", HubButtonLook::random, 132.0, 60.0},
    {"OndixInfoButton_iPad", HubButtonLook::info, 60.0, 60.0},
}};

// Draws one button picture at a pixel scale (1 or 2) and writes it as a PNG.
bool renderHubButton(const HubButtonArt& button, int scale, const std::string& path);

} // namespace art
