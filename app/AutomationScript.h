#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One line of an automation script: "at SECONDS COMMAND ARGS". Blank lines and lines that
// start with '#' are skipped.
struct ScriptCommand {
    enum class Kind {
        tap,            // tap ID [FX FY]           (fractions of the view's bounds)
        touch,          // touch down|move|up X Y   (points)
        drag,           // drag ID X Y | drag ID TARGET_ID
        orientation,    // orientation N            (0..6)
        background,     // background
        activate,       // activate
        interruptAudio, // interrupt-audio
        memoryWarning,  // memory-warning
        waitLoaded,     // wait-loaded
        waitView,       // wait-view ID
        waitState,      // wait-state FIELD VALUE
        screenshot,     // screenshot PATH
        state,          // state PATH
        quit,           // quit
    };
    enum class Phase { down, move, up };

    double at = 0.0; // seconds of the clock
    Kind kind = Kind::quit;
    int line = 0;
    std::string text; // the line as written, for log lines; a long one cut short

    std::string id;          // tap, drag, wait-view: the view; wait-state: the state field
    std::string value;       // wait-state: the field's value as compact JSON
    bool atFraction = false; // tap: at (fx, fy) of the view's bounds rather than its centre
    float fx = 0.5f;
    float fy = 0.5f;
    std::string targetId; // drag to a view: its id; empty when dragging to a point
    Phase phase = Phase::down;
    float x = 0.0f; // touch, drag to a point
    float y = 0.0f;
    int orientation = 0;
    std::string path; // screenshot, state
};

// Parses a script. Lines it cannot use are logged, one short line each with their number (and
// `sourceName`), and left out; the rest keep file order. A wait-state value may nest
// platform::kMaxJsonDepth levels.
std::vector<ScriptCommand> parseScript(std::string_view text, std::string_view sourceName);

// Scripts are short lists of commands; a longer file is refused rather than read.
inline constexpr std::size_t kMaxScriptBytes = 1024 * 1024;

// Reads and parses the file; nothing (logged) when it is not a regular file of at most
// kMaxScriptBytes or cannot be read.
std::optional<std::vector<ScriptCommand>> loadScript(const std::string& path);
