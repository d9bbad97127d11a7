#pragma once

#include "platform/of/StateDump.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace platform::of {

// The launch options of the desktop app (see README): window, time, audio, MIDI and the
// automation script.
struct LaunchOptions {
    bool headless = false;
    double screenWidth = 375.0; // points
    double screenHeight = 667.0;
    float scale = 0.0f; // pixels per point; 0: the display's
    // "device", "wav" (with audioPath) or "null".
    std::string audio = "device";
    std::string audioPath;
    // "auto", "alsa", "jack" or "none".
    std::string midi = "auto";
    bool virtualTime = false;
    double seconds = 0.0; // 0: until closed
    std::string script;
    std::string defaults;
    std::string resources;
    bool help = false;
};

// Where the automation script reaches into the running app. Each part fills in its own hooks
// when it comes to life and empties them when it goes; an empty hook means "not in this run".
struct AutomationHooks {
    // Centre of the view with that automation id, in window points.
    std::function<std::optional<std::pair<float, float>>(const std::string& id)> viewCenter;
    // Simulates the loss of the audio device; false when nothing can.
    std::function<bool()> interruptAudio;
    // True once the sample loader has handed back to the main thread.
    std::function<bool()> samplesLoaded;
    // Virtual time: called once per frame step after the frame (audio lockstep rendering).
    std::function<void()> virtualFrame;
    // The fields of `state` dumps.
    StateDump state;
};

// The one object through which the launch options and the automation hooks reach the parts
// of the app. The shell holds it (Shell::launch()). Main thread only.
struct AppLaunch {
    LaunchOptions options;
    AutomationHooks hooks;
};

} // namespace platform::of
