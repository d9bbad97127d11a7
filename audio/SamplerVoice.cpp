#include "audio/SamplerVoice.h"

#include "audio/SampleFileCheck.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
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

// One voice sample: the products formed in double precision and stored as float.
inline float voiceSample(double sample, float envelope, float gain) noexcept {
    return static_cast<float>(sample * envelope * gain);
}

// Adds `frames` frames of a sample stream under a still envelope: a plain loop the compiler
// can vectorise. Step: samples a frame (1 or 2), 0 to repeat one frame.
template <std::size_t Step, class View>
void mixHeld(const View& src, unsigned right, float e, float g, float* __restrict sumL,
             float* __restrict sumR, unsigned frames) noexcept {
    for (unsigned k = 0; k < frames; ++k) {
        sumL[k] += voiceSample(src[k * Step], e, g);
        sumR[k] += voiceSample(src[k * Step + right], e, g);
    }
}

// The same under a moving envelope (attack, decay, release): its values are ticked out one
// after another into a small buffer, then mixed in a plain loop like the held case.
template <class View>
void mixMoving(const View& src, std::size_t step, unsigned right, stk::ADSR& env, float g,
               float* __restrict sumL, float* __restrict sumR, unsigned frames) noexcept {
    constexpr unsigned kChunk = 256;
    float values[kChunk];
    for (unsigned start = 0; start < frames; start += kChunk) {
        const unsigned n = std::min(kChunk, frames - start);
        for (unsigned k = 0; k < n; ++k) {
            values[k] = static_cast<float>(env.tick());
        }
        const std::size_t s = start * step;
        float* __restrict l = sumL + start;
        float* __restrict r = sumR + start;
        for (unsigned k = 0; k < n; ++k) {
            l[k] += voiceSample(src[s + k * step], values[k], g);
            r[k] += voiceSample(src[s + k * step + right], values[k], g);
        }
    }
}

// Past the end of a file the reader gives zeros on every channel.
constexpr double kSilence[2] = {0.0, 0.0};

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

void SamplerVoice::tick(float* left, float* right) noexcept {
    float l = 0.0f;
    float r = 0.0f;
    render(&l, &r, 1);
    *left = outL;
    *right = outR;
}

void SamplerVoice::render(float* sumL, float* sumR, unsigned frames) noexcept {
    unsigned done = 0;
    while (done < frames && !idle) {
        if (count == 0 && triggered) {
            startNote();
        }
        const unsigned span = spanFrames(frames - done);
        renderSpan(sumL + done, sumR + done, span);
        done += span;
        count += span;
        // The span ends on the only frame of it that can release the key or end the voice.
        const std::int64_t last = count - 1;
        // count / rate, as a product: rounded to float it is the same value (the quotient never
        // lies within a rounding error of a float's rounding boundary), without a division.
        elapsed = static_cast<float>(static_cast<double>(last) * secondsPerFrame);
        if (last >= releaseCount && state == 1) { // elapsed >= duration
            state = 0;
            env->keyOff();
        }
        if (last >= idleCount) { // elapsed >= duration + 0.5
            idle = true;
        }
    }
}

void SamplerVoice::startNote() noexcept {
    envelope.setReleaseTime(kReleaseSeconds);
    reader.reset();
    envelope.keyOn();
    state = 1;
    gain = amplitude;
}

// How many of the next `frames` frames render alike: up to the frame before a stolen voice
// restarts, up to and including the frame that releases the key or ends the voice, and
// within the frames the reader can give directly.
unsigned SamplerVoice::spanFrames(unsigned frames) noexcept {
    std::int64_t limit = frames;
    auto endOn = [this, &limit](std::int64_t target) {
        if (count >= target) {
            limit = 1;
        } else if (target < count + limit) {
            limit = target - count + 1;
        }
    };
    if (count < 0) {
        limit = std::min<std::int64_t>(limit, -count);
    }
    if (state == 1) {
        endOn(releaseCount);
    }
    endOn(idleCount);
    if (const std::size_t direct = reader.directFrames(); direct > 0) {
        limit = std::min(limit, static_cast<std::int64_t>(direct));
    } else if (reader.endsOnNextTick()) {
        limit = 1;
    }
    return static_cast<unsigned>(limit);
}

void SamplerVoice::renderSpan(float* sumL, float* sumR, unsigned frames) noexcept {
    const float g = gain;
    const unsigned right = mono ? 0 : 1;
    const std::size_t direct = reader.directFrames();
    if (direct == 0 && !reader.isFinished()) {
        // Another file rate (interpolated), or the step past the last frame: STK's own reads.
        for (unsigned k = 0; k < frames; ++k) {
            const auto e = static_cast<float>(envelope.tick());
            const double s0 = reader.tick(0);
            const double s1 = reader.lastOut(right);
            outL = voiceSample(s0, e, g);
            outR = voiceSample(s1, e, g);
            sumL[k] += outL;
            sumR[k] += outR;
        }
        return;
    }
    if (direct == 0) {
        mixSpan(VoiceReader::SampleView<double>{kSilence, 1.0, 1.0}, 0, right, sumL, sumR, frames);
        return;
    }
    const std::size_t step = reader.channels();
    switch (reader.storage()) {
    case VoiceReader::Storage::kInt16:
        mixSpan(reader.directView<std::int16_t>(), step, right, sumL, sumR, frames);
        break;
    case VoiceReader::Storage::kFloat:
        mixSpan(reader.directView<float>(), step, right, sumL, sumR, frames);
        break;
    default:
        mixSpan(reader.directView<double>(), step, right, sumL, sumR, frames);
        break;
    }
    reader.skipDirect(frames);
}

template <class View>
void SamplerVoice::mixSpan(const View& src, std::size_t step, unsigned right, float* sumL,
                           float* sumR, unsigned frames) noexcept {
    const float g = gain;
    const std::size_t lastFrame = (frames - 1) * step;
    if (envelope.holdsStill()) {
        const auto e = static_cast<float>(envelope.value());
        switch (step) {
        case 0:
            mixHeld<0>(src, right, e, g, sumL, sumR, frames);
            break;
        case 1:
            mixHeld<1>(src, right, e, g, sumL, sumR, frames);
            break;
        default:
            mixHeld<2>(src, right, e, g, sumL, sumR, frames);
            break;
        }
        outL = voiceSample(src[lastFrame], e, g);
        outR = voiceSample(src[lastFrame + right], e, g);
    } else {
        mixMoving(src, step, right, envelope, g, sumL, sumR, frames);
        const auto e = static_cast<float>(envelope.value());
        outL = voiceSample(src[lastFrame], e, g);
        outR = voiceSample(src[lastFrame + right], e, g);
    }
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
