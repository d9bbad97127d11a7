/*
 * Turns the program's arguments into LaunchOptions, or into the first error found. Arguments are
 * read in order. One that starts with "--" and holds '=' is split into a name and an inline value;
 * otherwise an option that needs a value takes the next argument. Flags refuse an inline value,
 * and a repeated option overwrites the earlier one. The help and usage texts are fixed strings.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {

bool parseNumber(std::string_view text, double& out) {
    if (text.empty()) {
        return false;
    }
    // The whole text must be a finite number, with no leading '+' and nothing after it.
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

bool parseScreen(std::string_view text, double& w, double& h) {
    // The split is at the first 'x' or 'X'. "375x667" gives 375 and 667, each of which must lie
    // between 1 and 8192. "375x" fails on the empty height.
    auto x = text.find_first_of("xX");
    if (x == std::string_view::npos) {
        return false;
    }
    return parseNumber(text.substr(0, x), w) && parseNumber(text.substr(x + 1), h) && w >= 1.0 &&
           h >= 1.0 && w <= 8192.0 && h <= 8192.0;
}

} // namespace

const char* commandLineUsage() {
    return "usage: ondix [--headless] [--screen WxH] [--scale S]\n"
           "             [--audio device|wav:PATH|null] [--midi auto|alsa|jack|none]\n"
           "             [--virtual-time] [--seconds S] [--script PATH]\n"
           "             [--defaults PATH] [--resources DIR]\n";
}

const char* commandLineHelp() {
    return "Ondix: a generative music app. Place the twelve notes on the wheel and press start.\n"
           "\n"
           "usage: ondix [OPTION]...\n"
           "  --headless              run without a display (no window; GL offscreen)\n"
           "  --screen WxH            the device screen in points (default 375x667)\n"
           "  --scale S               window pixels per point (default: from the display's\n"
           "                          density, lowered until the window fits)\n"
           "  --audio device|wav:PATH|null\n"
           "                          play through JACK, PulseAudio or ALSA (default); write a\n"
           "                          float WAV file; or discard the sound\n"
           "  --midi auto|alsa|jack|none\n"
           "                          MIDI notes to every destination: ALSA sequencer, else\n"
           "                          JACK (default auto); none: no MIDI\n"
           "  --virtual-time          deterministic run: 1/60 s a frame, audio in lockstep\n"
           "  --seconds S             end the run after S seconds\n"
           "  --script PATH           automation lines \"at SECONDS COMMAND\" (see README)\n"
           "  --defaults PATH         the user defaults file (default\n"
           "                          $XDG_CONFIG_HOME/ondix/defaults.json)\n"
           "  --resources DIR         the bundle folder (default: resources/ next to ondix)\n"
           "  --help                  this text\n"
           "\n"
           "Keys: mouse or touchscreen to touch; 1 to 6 turn the device; the arrow keys tilt it\n"
           "and Home sets it upright; closing the window or Ctrl+C ends the run.\n";
}

CommandLineResult parseCommandLine(int argc, char** argv) {
    std::vector<std::string> args;
    // argv[0], the program name, is skipped.
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    return parseCommandLine(args);
}

CommandLineResult parseCommandLine(const std::vector<std::string>& args) {
    LaunchOptions o;
    auto fail = [](std::string message) { return CommandLineResult{std::nullopt, message}; };
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Only names starting with "--" are split, so "-h=1" stays whole and is unknown. The split
        // is at the first '=', so "--script=a=b" gives the path "a=b".
        if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        // True only when no inline value came with the name.
        auto flag = [&]() -> bool { return !inlineValue.has_value(); };
        // An inline value takes precedence. Otherwise the next argument is taken even if it looks
        // like an option, so in "--script --help" the path is "--help". Advancing i keeps that
        // value from being read again as an option. At the end of the list there is no value.
        auto value = [&](std::string& out) -> bool {
            if (inlineValue) {
                out = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size()) {
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        // Help is only recorded and parsing goes on, so a later bad argument still fails the whole
        // line. An inline value on --help is ignored.
        if (name == "--help" || name == "-h") {
            o.help = true;
        } else if (name == "--headless") {
            if (!flag()) {
                return fail("--headless takes no value");
            }
            o.headless = true;
        } else if (name == "--virtual-time") {
            if (!flag()) {
                return fail("--virtual-time takes no value");
            }
            o.virtualTime = true;
        } else if (name == "--screen") {
            if (!value(v) || !parseScreen(v, o.screenWidth, o.screenHeight)) {
                return fail("--screen needs WxH in points, for example 375x667");
            }
        } else if (name == "--scale") {
            double s = 0.0;
            // The scale must be above 0 and at most 8.
            if (!value(v) || !parseNumber(v, s) || s <= 0.0 || s > 8.0) {
                return fail("--scale needs a number above 0 and up to 8");
            }
            o.scale = static_cast<float>(s);
        } else if (name == "--audio") {
            if (!value(v)) {
                return fail("--audio needs device, wav:PATH or null");
            }
            // The path is cleared so that a wav: path given earlier does not remain. "wav:" with
            // nothing after it is refused.
            if (v == "device" || v == "null") {
                o.audio = v;
                o.audioPath.clear();
            } else if (v.rfind("wav:", 0) == 0 && v.size() > 4) {
                o.audio = "wav";
                o.audioPath = v.substr(4);
            } else {
                return fail("--audio needs device, wav:PATH or null, not \"" + v + "\"");
            }
        } else if (name == "--midi") {
            if (!value(v) || (v != "auto" && v != "alsa" && v != "jack" && v != "none")) {
                return fail("--midi needs auto, alsa, jack or none");
            }
            o.midi = v;
        } else if (name == "--seconds") {
            // The duration must be a finite number above 0.
            if (!value(v) || !parseNumber(v, o.seconds) || o.seconds <= 0.0) {
                return fail("--seconds needs a number of seconds above 0");
            }
        } else if (name == "--script") {
            if (!value(v) || v.empty()) {
                return fail("--script needs a path");
            }
            o.script = v;
        } else if (name == "--defaults") {
            if (!value(v) || v.empty()) {
                return fail("--defaults needs a path");
            }
            o.defaults = v;
        } else if (name == "--resources") {
            if (!value(v) || v.empty()) {
                return fail("--resources needs a folder");
            }
            o.resources = v;
        } else {
            // The message quotes the argument as given, including any "=value".
            return fail("unknown option \"" + args[i] + "\"");
        }
    }
    // On success the error text is empty.
    return CommandLineResult{o, {}};
}
