#pragma once

#include <string>

// The automation script of one soak launch: the app is started and played, then a cycle of
// touches, hide and show, MIDI on and off, background and activate, and an audio interruption
// repeats until the launch's last seconds, when the state is written. Commands whose views do
// not exist in this build are logged by the app and skipped.
struct SoakScript {
    static constexpr double kCycleSeconds = 30.0;

    // `seconds`: the launch's length; `statePath`: where the state goes near its end;
    // `width`, `height`: the screen in points.
    static std::string text(double seconds, const std::string& statePath, double width,
                            double height);
};
