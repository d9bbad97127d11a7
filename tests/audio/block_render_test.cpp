// The voices render a call voice after voice, in blocks split at their events. Here long
// scripted sequences go through that renderer and through a frame-by-frame reference kept
// in this file (one STK tick per voice and frame, every busy voice in index order), and the
// two must give the same bits, frame for frame, and leave every voice in the same state.

#include "audio/ZQSampler.h"
#include "tests/audio/AudioTestSupport.h"

#include <stk/Stk.h>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

using audiotest::BundleAt;
using audiotest::TempDir;

// Frame-by-frame rendering as the voice's steps state it, through STK's own calls.
void referenceTick(SamplerVoice& v, float* left, float* right) {
    const std::int64_t frame = v.count;
    v.elapsed = static_cast<float>(static_cast<double>(frame) * v.secondsPerFrame);
    if (frame == 0 && v.triggered) {
        v.env->setReleaseTime(SamplerVoice::kReleaseSeconds);
        v.file->reset();
        v.env->keyOn();
        v.state = 1;
        v.gain = v.amplitude;
    }
    float l = 0.0f;
    float r = 0.0f;
    if (v.triggered) {
        const auto e = static_cast<float>(v.env->tick());
        const double s0 = v.file->tick(0);
        const double s1 = v.file->lastOut(v.mono ? 0 : 1);
        l = static_cast<float>(s0 * e * v.gain);
        r = static_cast<float>(s1 * e * v.gain);
    }
    v.outL = l;
    v.outR = r;
    *left = l;
    *right = r;
    if (!v.idle) {
        ++v.count;
    }
    if (frame >= v.releaseCount && v.state == 1) {
        v.state = 0;
        v.env->keyOff();
    }
    if (frame >= v.idleCount) {
        v.idle = true;
    }
}

struct PendingNote {
    int note;
    float duration;
    float amplitude;
};

// The reference bank: note-ons wait for the next rendered frame, then every busy voice is
// ticked in index order and summed.
void referenceRender(ZQSampler& bank, std::vector<PendingNote>& pending, float* left, float* right,
                     unsigned frames) {
    for (unsigned f = 0; f < frames; ++f) {
        for (const PendingNote& n : pending) {
            bank.voices[static_cast<std::size_t>(n.note - 12)].applyNoteOn(n.duration, n.amplitude);
        }
        pending.clear();
        float l = 0.0f;
        float r = 0.0f;
        for (SamplerVoice& v : bank.voices) {
            if (!v.isIdle()) {
                float vl;
                float vr;
                referenceTick(v, &vl, &vr);
                l += vl;
                r += vr;
            }
        }
        left[f] = l;
        right[f] = r;
    }
}

bool sameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

::testing::AssertionResult sameVoice(SamplerVoice& a, SamplerVoice& b) {
    auto differs = [](const char* what) { return ::testing::AssertionFailure() << what; };
    if (a.count != b.count) {
        return differs("count") << " " << a.count << " vs " << b.count;
    }
    if (a.state != b.state || a.idle != b.idle || a.triggered != b.triggered) {
        return differs("state, idle or triggered");
    }
    if (!sameBits(a.gain, b.gain) || !sameBits(a.elapsed, b.elapsed)) {
        return differs("gain or elapsed");
    }
    if (!sameBits(a.outL, b.outL) || !sameBits(a.outR, b.outR)) {
        return differs("outL/outR") << " " << a.outL << " vs " << b.outL;
    }
    if (a.env->getState() != b.env->getState() ||
        !sameBits(a.envelope.value(), b.envelope.value())) {
        return differs("envelope");
    }
    if (a.file->isFinished() != b.file->isFinished() ||
        !sameBits(a.reader.position(), b.reader.position()) ||
        !sameBits(a.file->lastOut(0), b.file->lastOut(0)) ||
        !sameBits(a.file->lastOut(a.mono ? 0 : 1), b.file->lastOut(b.mono ? 0 : 1))) {
        return differs("reader");
    }
    return ::testing::AssertionSuccess();
}

class BlockRenderTest : public ::testing::Test {
protected:
    // Short stereo tones (notes run past their sample's end), one file of one channel and two
    // recorded at other rates, which the readers play interpolated at their own rate.
    static void SetUpTestSuite() {
        dir_ = std::make_unique<TempDir>();
        audiotest::writeToneBank(dir_->path(), ZQSampler::kFirstNote, ZQSampler::kLastNote, 30000);
        audiotest::writeAiff(dir_->file("61.aif"), 20000, 1,
                             [](unsigned i, unsigned) { return audiotest::toneValue(61, i, 0); });
        for (auto [note, rate] : {std::pair{62, 22050.0}, std::pair{63, 48000.0}}) {
            stk::Stk::setSampleRate(rate); // the rate the file's header states
            audiotest::writeAiff(
                dir_->file(std::to_string(note) + ".aif"), 20000, 2,
                [note](unsigned i, unsigned c) { return audiotest::toneValue(note, i, c); });
            stk::Stk::setSampleRate(44100.0);
        }
    }
    static void TearDownTestSuite() { dir_.reset(); }

    static inline std::unique_ptr<TempDir> dir_;
};

TEST_F(BlockRenderTest, ScriptedSequencesGiveTheBitsOfFrameByFrameRendering) {
    BundleAt bundle(dir_->path());
    constexpr unsigned kCallSizes[] = {0, 1, 7, 255, 257, 333, 2048};
    // The tones last 0.68 s: notes of 1 and 2.5 s run past their sample's end.
    constexpr float kLengths[] = {0.0f, 0.004f, 0.01f, 0.05f, 0.3f, 1.0f, 2.5f};
    constexpr double kSeconds = 4.0; // the longest note ends after 3 s
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        auto block = std::make_unique<ZQSampler>();
        auto reference = std::make_unique<ZQSampler>();
        block->loadAllSamples();
        reference->loadAllSamples();
        ASSERT_EQ(block->loadedVoiceCount(), ZQSampler::kVoiceCount);
        std::mt19937 random(seed);
        auto pick = [&random](std::size_t n) {
            return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
        };
        std::vector<PendingNote> pending;
        std::vector<float> blockL(2048), blockR(2048), refL(2048), refR(2048);
        std::uint64_t frames = 0;
        int calls = 0;
        int lastNote = 60;
        while (static_cast<double>(frames) < kSeconds * 44100.0) {
            // Note-ons between calls: a few fresh notes, and steals of the last one, which
            // with calls of 1 and 7 frames land inside its 441-frame fade.
            const std::size_t notes = pick(8) < 3 ? pick(4) + 1 : 0;
            for (std::size_t k = 0; k < notes; ++k) {
                const int note = pick(3) == 0 ? lastNote : 12 + static_cast<int>(pick(84));
                const float length = kLengths[pick(std::size(kLengths))];
                const float amplitude = 0.05f + 0.8f * static_cast<float>(pick(1000)) / 1000.0f;
                block->noteOn(note, length, amplitude);
                pending.push_back({note, length, amplitude});
                lastNote = note;
            }
            const unsigned n = kCallSizes[pick(std::size(kCallSizes))];
            block->beginRender();
            block->renderBlock(blockL.data(), blockR.data(), n);
            block->endRender();
            referenceRender(*reference, pending, refL.data(), refR.data(), n);
            for (unsigned f = 0; f < n; ++f) {
                ASSERT_TRUE(sameBits(blockL[f], refL[f]) && sameBits(blockR[f], refR[f]))
                    << "call " << calls << " frame " << f << ": " << blockL[f] << " vs " << refL[f];
            }
            for (std::size_t v = 0; v < block->voices.size(); ++v) {
                ASSERT_TRUE(sameVoice(block->voices[v], reference->voices[v]))
                    << "voice " << v << " after call " << calls;
            }
            frames += n;
            ++calls;
        }
    }
}

} // namespace
