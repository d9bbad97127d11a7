#pragma once

#include "platform/audio/RenderTimer.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The render timer's line at exit, and its reading back (the soak reads the app's log):
// "audio: render callback: N calls, max M ms, 99.9% within P ms, buffer period B ms (F frames
// at R Hz)", the period being the device's F frames at its own rate R.
std::string renderSummaryLine(const RenderTimer::Figures& f);

// The figures of the first such line in `text`; nothing when there is none. The period is
// taken from the frames and the rate, not from its rounded milliseconds.
std::optional<RenderTimer::Figures> readRenderSummary(std::string_view text);

} // namespace platform
