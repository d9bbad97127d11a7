#include "audio/SamplerVoice.h"

#include "audio/SampleFileCheck.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

// STK keeps the text of a thrown error in a shared stream that it never empties, so every
// later error would repeat the earlier ones; empty it before each file.
struct StkErrorText : stk::Stk {
    static void clear() {
        oStream_.str(std::string());
        oStream_.clear();
    }
};

} // namespace

SamplerVoice::SamplerVoice() {
    env->setAllTimes(0.005, 0.1, 1.0, kReleaseSeconds);
    updateEndCounts();
}

// The reader goes before the envelope (members go in reverse order).
SamplerVoice::~SamplerVoice() = default;

bool SamplerVoice::loadSample(int note) {
    const std::string name = std::to_string(note);
    const std::string path = platform::Bundle::main().pathForResource(name, "aif");
    if (file->isOpen()) {
        file->closeFile();
    }
    if (path.empty()) {
        platform::log("sampler: sample \"%s.aif\" is missing from the bundle (%s); note %d stays "
                      "silent",
                      name.c_str(), platform::Bundle::main().resourceDirectory().c_str(), note);
        return false;
    }
    if (!SampleFileCheck::accepts(path, note)) {
        return false;
    }
    try {
        StkErrorText::clear();
        file->openFile(path, false, true);
    } catch (stk::StkError& e) {
        file->closeFile();
        platform::log("sampler: sample %s cannot be read (%s); note %d stays silent", path.c_str(),
                      e.getMessage().c_str(), note);
        return false;
    }
    if (file->getSize() > kChunkThreshold) {
        // Longer files would be streamed from disk on the render thread.
        file->closeFile();
        platform::log("sampler: sample %s has %lu frames, more than the %lu held in memory; "
                      "note %d stays silent",
                      path.c_str(), file->getSize(), kChunkThreshold, note);
        return false;
    }
    if (file->getSize() == 0 || file->channelsOut() == 0) {
        file->closeFile();
        platform::log("sampler: sample %s holds no audio; note %d stays silent", path.c_str(),
                      note);
        return false;
    }
    mono = file->channelsOut() < 2;
    loaded.store(true, std::memory_order_release);
    return true;
}

void SamplerVoice::applyNoteOn(float durationSeconds, float noteAmplitude) {
    amplitude = noteAmplitude;
    duration = durationSeconds;
    updateEndCounts();
    const bool wasIdle = idle;
    idle = false;
    triggered = true;
    if (wasIdle) {
        count = 0; // starts on the next frame
        return;
    }
    // Steal: fade the sounding note out, then start over from count 0.
    env->setReleaseTime(kStealSeconds);
    env->keyOff();
    count = -static_cast<std::int64_t>(stk::Stk::sampleRate() * kStealSeconds);
}

void SamplerVoice::updateEndCounts() {
    releaseCount = firstCountReaching(static_cast<double>(duration));
    idleCount = firstCountReaching(static_cast<double>(duration) + kReleaseSeconds);
}

// The first count whose `elapsed` (the float of count / rate) is at least `seconds`.
std::int64_t SamplerVoice::firstCountReaching(double seconds) const {
    constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kAlways = std::numeric_limits<std::int64_t>::min();
    constexpr double kLimit = 1e15; // frames; far beyond any note
    auto elapsedAt = [this](std::int64_t c) {
        return static_cast<double>(static_cast<float>(static_cast<double>(c) * secondsPerFrame));
    };
    if (std::isnan(seconds) || seconds * stk::Stk::sampleRate() > kLimit) {
        return kNever;
    }
    if (seconds * stk::Stk::sampleRate() < -kLimit) {
        return kAlways;
    }
    auto c = static_cast<std::int64_t>(std::ceil(seconds * stk::Stk::sampleRate()));
    while (elapsedAt(c - 1) >= seconds) {
        --c;
    }
    while (elapsedAt(c) < seconds) {
        ++c;
    }
    return c;
}
