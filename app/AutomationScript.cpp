/*
 * Turns the text of an automation script into ScriptCommand values. Each line that is not blank
 * and does not start with '#' must read "at SECONDS COMMAND ARGS". The command word is looked up
 * in a table and its arguments are checked for that kind. A line that fails is logged with the
 * source name, its number and a shortened copy, and then dropped, while good lines keep file
 * order. loadScript admits only a regular file, reads it in 64 KiB pieces and refuses it once it
 * passes kMaxScriptBytes. Carriage returns count as blanks at line ends, so CRLF files parse as
 * well.
 */
#include "app/AutomationScript.h"

#include "platform/foundation/BoundedJson.h"
#include "platform/foundation/Log.h"

#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

// A line shows this many bytes at most in log lines; its number names the whole of it.
constexpr std::size_t kShownBytes = 80;

// If the byte at the cut is a UTF-8 continuation byte (10xxxxxx), the cut steps back to the
// sequence's lead byte, so no character is split. For example, if byte 80 is the second byte of a
// two-byte character, the cut becomes 79 and 79 bytes plus "..." are shown.
std::string shown(std::string_view line) {
    if (line.size() <= kShownBytes) {
        return std::string(line);
    }
    std::size_t cut = kShownBytes;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) {
        --cut; // not inside a UTF-8 sequence
    }
    return std::string(line.substr(0, cut)) + "...";
}

// Only the two ends are trimmed; blanks inside stay. The '\r' lets CRLF lines parse.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// Splits off the first blank-separated word.
std::string_view nextWord(std::string_view& rest) {
    // Afterwards `rest` holds the trimmed remainder, or is empty when no blank follows the word.
    // An empty input gives an empty word.
    rest = trim(rest);
    size_t end = rest.find_first_of(" \t");
    std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : trim(rest.substr(end));
    return word;
}

std::vector<std::string_view> words(std::string_view rest) {
    std::vector<std::string_view> out;
    // The loop stops once only blanks remain, so no empty words are returned.
    while (!(rest = trim(rest)).empty()) {
        out.push_back(nextWord(rest));
    }
    return out;
}

bool toDouble(std::string_view s, double& out) {
    if (s.empty()) {
        return false;
    }
    const char* end = s.data() + s.size();
    // The whole text must be consumed, so "1.5s" fails. from_chars takes no leading '+', so "+1"
    // fails too. Out-of-range values fail through `ec`, and "inf" or "nan", which from_chars
    // accepts, fail the finiteness test.
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

bool toFloat(std::string_view s, float& out) {
    double d = 0.0;
    if (!toDouble(s, d)) {
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool toInt(std::string_view s, int& out) {
    const char* end = s.data() + s.size();
    // from_chars already fails on empty text, and the empty check keeps that explicit. A value
    // outside int's range fails through `ec`.
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return !s.empty() && ec == std::errc() && ptr == end;
}

struct Keyword {
    std::string_view name;
    ScriptCommand::Kind kind;
};

constexpr Keyword kKeywords[] = {
    {"tap", ScriptCommand::Kind::tap},
    {"touch", ScriptCommand::Kind::touch},
    {"drag", ScriptCommand::Kind::drag},
    {"orientation", ScriptCommand::Kind::orientation},
    {"background", ScriptCommand::Kind::background},
    {"activate", ScriptCommand::Kind::activate},
    {"interrupt-audio", ScriptCommand::Kind::interruptAudio},
    {"memory-warning", ScriptCommand::Kind::memoryWarning},
    {"wait-loaded", ScriptCommand::Kind::waitLoaded},
    {"wait-view", ScriptCommand::Kind::waitView},
    {"wait-state", ScriptCommand::Kind::waitState},
    {"screenshot", ScriptCommand::Kind::screenshot},
    {"state", ScriptCommand::Kind::state},
    {"quit", ScriptCommand::Kind::quit},
};

// Fills `c` from the command word and its arguments; an error text when they do not fit.
std::string parseCommand(std::string_view name, std::string_view rest, ScriptCommand& c) {
    const Keyword* keyword = nullptr;
    // A linear scan of the fixed table. The names are unique, so at most one entry matches.
    for (const auto& k : kKeywords) {
        if (k.name == name) {
            keyword = &k;
        }
    }
    if (keyword == nullptr) {
        return "unknown command \"" + std::string(name) + "\"";
    }
    c.kind = keyword->kind;
    auto args = words(rest);
    using K = ScriptCommand::Kind;
    switch (c.kind) {
    case K::tap:
        // The fractional form is tried first. For example, "tap play 0.5 x" has three words but fy
        // does not parse, so the one-argument test that follows rejects it.
        if (args.size() == 3 && toFloat(args[1], c.fx) && toFloat(args[2], c.fy)) {
            c.id = args[0];
            c.atFraction = true;
            return {};
        }
        if (args.size() != 1) {
            return "tap needs a view id, optionally followed by fractions FX FY of its bounds";
        }
        c.id = args[0];
        return {};
    case K::touch:
        // The numbers are checked before the phase word, and both paths give the same message.
        if (args.size() != 3 || !toFloat(args[1], c.x) || !toFloat(args[2], c.y)) {
            return "touch needs down|move|up X Y";
        }
        if (args[0] == "down") {
            c.phase = ScriptCommand::Phase::down;
        } else if (args[0] == "move") {
            c.phase = ScriptCommand::Phase::move;
        } else if (args[0] == "up") {
            c.phase = ScriptCommand::Phase::up;
        } else {
            return "touch needs down|move|up X Y";
        }
        return {};
    case K::drag:
        // Two words mean a drag to another view. Three words whose last two are numbers mean a
        // drag to a point. "drag a 1 b" matches neither and fails.
        if (args.size() == 2) {
            c.id = args[0];
            c.targetId = args[1];
            return {};
        }
        if (args.size() == 3 && toFloat(args[1], c.x) && toFloat(args[2], c.y)) {
            c.id = args[0];
            return {};
        }
        return "drag needs ID X Y or ID TARGET_ID";
    case K::orientation:
        // 0 and 6 are both allowed.
        if (args.size() != 1 || !toInt(args[0], c.orientation) || c.orientation < 0 ||
            c.orientation > 6) {
            return "orientation needs a number from 0 to 6";
        }
        return {};
    case K::waitView:
        if (args.size() != 1) {
            return "wait-view needs a view id";
        }
        c.id = args[0];
        return {};
    case K::waitState: {
        // The value is the rest of the line, so that a JSON string may hold blanks; kept in
        // compact form to compare with the field's.
        std::string_view value = rest;
        // The field is the first word and the value is everything after it. For example,
        // "wait-state score  [1, 2]" gives field "score" and value "[1, 2]", stored as "[1,2]".
        std::string_view field = nextWord(value);
        if (field.empty() || value.empty()) {
            return "wait-state needs a state field and a JSON value";
        }
        // Bounded: putting a deeper value in compact form would recurse once per level.
        auto json = platform::parseBoundedJson(value);
        // Depth is checked before validity, so a value that is too deep gets the depth message
        // even if it is malformed.
        if (json.tooDeep) {
            return "wait-state value nested deeper than " +
                   std::to_string(platform::kMaxJsonDepth) + " levels";
        }
        if (json.value.is_discarded()) {
            return "wait-state needs a state field and a JSON value";
        }
        c.id = field;
        c.value = json.value.dump();
        return {};
    }
    case K::screenshot:
    case K::state:
        // The rest of the line, so that paths may hold blanks.
        c.path = std::string(trim(rest));
        if (c.path.empty()) {
            return std::string(name) + " needs a path";
        }
        return {};
    case K::background:
    case K::activate:
    case K::interruptAudio:
    case K::memoryWarning:
    case K::waitLoaded:
    case K::quit:
        // Any word after these commands makes the line fail.
        if (!args.empty()) {
            return std::string(name) + " takes no arguments";
        }
        return {};
    }
    // Reached only for a kind that no case lists.
    return "unknown command";
}

} // namespace

std::vector<ScriptCommand> parseScript(std::string_view text, std::string_view sourceName) {
    std::vector<ScriptCommand> commands;
    int lineNumber = 0;
    // Every line is counted, including blank and '#' lines, so logged numbers match the file. A
    // final line without '\n' is still read, and a trailing '\n' adds no extra line.
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view raw = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        ++lineNumber;
        std::string_view line = trim(raw);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        std::string_view rest = line;
        ScriptCommand c;
        c.line = lineNumber;
        // The log copy is cut short, but c.line still names the whole line.
        c.text = shown(line);
        auto bad = [&](const std::string& why) {
            platform::log("script %.*s:%d: %s; line ignored: %s",
                          static_cast<int>(sourceName.size()), sourceName.data(), lineNumber,
                          why.c_str(), c.text.c_str());
        };
        if (nextWord(rest) != "at") {
            bad("a line starts with \"at SECONDS\"");
            continue;
        }
        // The time must be finite and at least 0. "at 1e3" is 1000 seconds, and "at -1 tap x" is
        // refused.
        if (!toDouble(nextWord(rest), c.at) || c.at < 0.0) {
            bad("the time is not a number of seconds");
            continue;
        }
        std::string_view name = nextWord(rest);
        if (name.empty()) {
            bad("no command");
            continue;
        }
        // An empty text from parseCommand means the command was accepted. Only then is `c` kept.
        if (std::string why = parseCommand(name, rest, c); !why.empty()) {
            bad(why);
            continue;
        }
        commands.push_back(std::move(c));
    }
    return commands;
}

std::optional<std::vector<ScriptCommand>> loadScript(const std::string& path) {
    // A folder or a device (/dev/zero) would be read for ever: only a regular file of
    // bounded size is a script.
    std::error_code ec;
    // With the error_code overloads, a filesystem error gives false instead of throwing. exists
    // only picks which of the two messages is logged.
    if (!std::filesystem::is_regular_file(path, ec)) {
        platform::log("script %s: %s", path.c_str(),
                      std::filesystem::exists(path, ec) ? "is not a regular file"
                                                        : "cannot be read");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        platform::log("script %s: cannot be read", path.c_str());
        return std::nullopt;
    }
    // In pieces, so that a file that grows while it is read is stopped at the limit too.
    std::string text;
    std::array<char, 65536> piece{};
    // A short last piece makes read() false, but a gcount above 0 still appends it. The size is
    // checked after each piece, so at most the limit plus one piece is held before refusing. A
    // file of exactly kMaxScriptBytes is accepted.
    while (in.read(piece.data(), piece.size()) || in.gcount() > 0) {
        text.append(piece.data(), static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxScriptBytes) {
            platform::log("script %s: larger than %zu bytes", path.c_str(), kMaxScriptBytes);
            return std::nullopt;
        }
    }
    // A short final read sets failbit as well as eofbit. Only badbit marks a real read error.
    if (in.bad()) {
        platform::log("script %s: cannot be read", path.c_str());
        return std::nullopt;
    }
    return parseScript(text, path);
}
