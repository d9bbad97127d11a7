#pragma once

#include "platform/audio/OutputUnit.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {

// The device backends, in the order they are tried: JACK, PulseAudio, ALSA (RtAudio APIs).
// Returns the first that answers (an RtAudio::Api value), or -1 when none does; logs the one
// chosen, and that none answers only when `reportNone`.
int chooseDeviceApi(bool reportNone = true);
// A busy server refuses a client now and then: a backend is probed or started this many
// times before the next in line, with a pause before each try after the first.
constexpr int kDeviceAttempts = 3;
void pauseBeforeDeviceAttempt(int attempt);
// `api` and the backends after it in that order (empty for -1).
std::vector<int> deviceApisFrom(int api);
// "jack", "pulse", "alsa" or "none".
const char* deviceApiName(int api);

// A new, not yet started RtAudio stream on the backend `api`. When the device or server is
// lost while it runs, onInterruption runs once, on a thread of the unit's own, with a reason.
std::unique_ptr<OutputUnit> makeDeviceOutputUnit(int api,
                                                 std::function<void(const char*)> onInterruption);

} // namespace platform
