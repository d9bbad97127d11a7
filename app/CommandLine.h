#pragma once

#include <optional>
#include <string>
#include <vector>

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

struct CommandLineResult {
    std::optional<LaunchOptions> options; // nothing: `error` says why
    std::string error;
};

// Accepts "--name value" and "--name=value".
CommandLineResult parseCommandLine(const std::vector<std::string>& args);
CommandLineResult parseCommandLine(int argc, char** argv);

// The usage block, printed after a command-line error.
const char* commandLineUsage();
// What --help prints: each option and the keys, in a few lines.
const char* commandLineHelp();
