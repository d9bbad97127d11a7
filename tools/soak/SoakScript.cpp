#include "tools/soak/SoakScript.h"

#include <cstdio>
#include <string>

namespace {

std::string line(double at, const std::string& command) {
    char time[32];
    std::snprintf(time, sizeof time, "%.2f", at);
    return std::string("at ") + time + " " + command + "\n";
}

std::string point(double x, double y) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %.1f", x, y);
    return text;
}

// A touch that lifts a tenth of a second after it lands.
std::string touch(double at, const std::string& where) {
    return line(at, "touch down " + where) + line(at + 0.1, "touch up " + where);
}

// A tap that waits until its view takes touches (the start-up screen and the fades end late
// on a loaded machine): `what` is the view's id and any fractions.
std::string tap(double at, const std::string& what) {
    return line(at, "wait-view " + what.substr(0, what.find(' '))) + line(at, "tap " + what);
}

} // namespace

std::string SoakScript::text(double seconds, const std::string& statePath, double width,
                             double height) {
    std::string s = "# soak launch of " + std::to_string(seconds) + " s\n";
    s += line(0.5, "wait-loaded");
    s += tap(1.0, "randomButton");
    s += tap(1.5, "startButton");
    const double end = seconds - 5.0;
    const std::string band = point(width * 0.5, 10.0);
    const std::string middle = point(width * 0.5, height * 0.5);
    for (double t = 5.0; t + kCycleSeconds <= end; t += kCycleSeconds) {
        // Start fades the controls out, so each cycle begins with them hidden: touches in the
        // middle play notes on the scene, one in the top band shows the controls, the next
        // hides them and a third shows them again for the wheel and the information screen.
        // A touch in the band toggles what the last fade left, so each waits for its end.
        s += touch(t, middle);
        s += touch(t + 1.0, middle);
        s += line(t + 2.0, "wait-state controlsHidden true") + touch(t + 2.0, band);
        s += line(t + 3.0, "wait-state controlsHidden false") + touch(t + 3.0, band);
        s += line(t + 4.0, "wait-state controlsHidden true") + touch(t + 4.0, band);
        s += line(t + 5.0, "wait-view key3") + line(t + 5.0, "drag key3 slot5");
        // MIDI on and off on the information screen.
        s += tap(t + 6.0, "infoButton");
        s += tap(t + 7.0, "midiSwitch 0.25 0.5");
        s += tap(t + 12.0, "midiSwitch 0.75 0.5");
        s += tap(t + 13.0, "doneButton");
        // Into the background and back, then an interruption; only an activation brings the
        // output back, and one needs the app to have resigned first. The patch is started
        // again.
        s += line(t + 15.0, "background");
        s += line(t + 18.0, "activate");
        s += line(t + 20.0, "interrupt-audio");
        s += line(t + 21.0, "background");
        s += line(t + 22.0, "activate");
        s += tap(t + 23.0, "startButton");
        s += line(t + 25.0, "memory-warning");
    }
    s += line(seconds - 2.0, "state " + statePath);
    return s;
}
