/*
 * Formats the render timer's figures as one tagged log line and parses that line back out of a
 * larger text. Both functions share the key prefix and the same field layout, so a change to one
 * format string must be made in the other.
 */
#include "platform/audio/RenderSummary.h"

#include <cstdio>

namespace platform {

namespace {

constexpr std::string_view kKey = "audio: render callback: ";

} // namespace

std::string renderSummaryLine(const RenderTimer::Figures& f) {
    char line[256];
    // %.*s prints the key by its length, since a string_view need not be terminated; times go out
    // in milliseconds with three decimals, e.g. maxSeconds 0.0021 prints as "max 2.100 ms".
    std::snprintf(line, sizeof line,
                  "%.*s%llu calls, max %.3f ms, 99.9%% within %.3f ms, buffer period %.3f ms (%u "
                  "frames at %u Hz)",
                  static_cast<int>(kKey.size()), kKey.data(),
                  static_cast<unsigned long long>(f.calls), f.maxSeconds * 1e3, f.p999Seconds * 1e3,
                  f.periodSeconds * 1e3, f.frames, f.rate);
    return line;
}

std::optional<RenderTimer::Figures> readRenderSummary(std::string_view text) {
    const auto at = text.find(kKey);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    // sscanf needs a terminated string; the line ends at its newline.
    const std::string_view rest = text.substr(at + kKey.size());
    const std::string line(rest.substr(0, rest.find('\n')));
    unsigned long long calls = 0;
    double maxMs = 0.0;
    double p999Ms = 0.0;
    double periodMs = 0.0;
    unsigned frames = 0;
    unsigned rate = 0;
    // Read without <regex>, whose headers do not build warning-free in an optimised sanitizer
    // build.
    if (std::sscanf(line.c_str(),
                    "%llu calls, max %lf ms, 99.9%% within %lf ms, buffer period %lf ms (%u "
                    "frames at %u Hz)",
                    &calls, &maxMs, &p999Ms, &periodMs, &frames, &rate) != 6 ||
        rate == 0) {
        // All six fields must convert and the rate must be non-zero, since the period below
        // divides by it.
        return std::nullopt;
    }
    RenderTimer::Figures f;
    f.calls = calls;
    f.maxSeconds = maxMs * 1e-3;
    f.p999Seconds = p999Ms * 1e-3;
    f.frames = frames;
    f.rate = rate;
    // For example, 256 frames at 48000 Hz give 0.0053333 s, where the printed "5.333 ms" would
    // lose digits.
    f.periodSeconds = static_cast<double>(frames) / rate;
    return f;
}

} // namespace platform
