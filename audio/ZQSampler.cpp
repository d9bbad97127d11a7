#include "audio/ZQSampler.h"

#include "platform/foundation/Log.h"

#include <stk/FileWvIn.h>
#include <stk/Stk.h>

#include <algorithm>
#include <bit>
#include <thread>

ZQSampler::ZQSampler() {
    // Problems are logged by the loader, one line a file; STK's own warnings would repeat them.
    stk::Stk::showWarnings(false);
    stk::Stk::printErrors(false);
}

ZQSampler::~ZQSampler() {
    for (SamplerVoice& v : voices) {
        v.file->closeFile();
    }
    // The voices then go from the last to the first.
}

void ZQSampler::loadAllSamples(std::stop_token stop) {
    for (int note = kFirstNote; note <= kLastNote && !stop.stop_requested(); ++note) {
        SamplerVoice& v = voices[static_cast<std::size_t>(note - kFirstNote)];
        if (v.loaded.load(std::memory_order_relaxed)) {
            v.loaded.store(false, std::memory_order_seq_cst);
            waitForRenderCallToEnd();
        }
        v.loadSample(note);
    }
}

void ZQSampler::noteOn(int note, float durationSeconds, float amplitude) {
    if (note < kFirstNote || note > kLastNote) {
        return;
    }
    ++noteOnCount_;
    if (noteOns_.push({note - kFirstNote, durationSeconds, amplitude})) {
        queueFullLogged_ = false;
        return;
    }
    if (!queueFullLogged_) {
        queueFullLogged_ = true;
        platform::log("sampler: %zu note-ons are waiting for the output; note %d is dropped",
                      NoteOnQueue::kCapacity, note);
    }
}

int ZQSampler::loadedVoiceCount() const {
    int n = 0;
    for (const SamplerVoice& v : voices) {
        n += v.isLoaded() ? 1 : 0;
    }
    return n;
}

void ZQSampler::waitForRenderCallToEnd() const {
    const std::uint64_t calls = renderCalls_.load(std::memory_order_seq_cst);
    if ((calls & 1) == 0) {
        return; // no call running; any later one sees the voice taken out
    }
    while (renderCalls_.load(std::memory_order_seq_cst) == calls) {
        std::this_thread::yield();
    }
}

void ZQSampler::beginRender() noexcept {
    renderCalls_.fetch_add(1, std::memory_order_seq_cst);
    for (std::size_t i = 0; i < voices.size(); ++i) {
        SamplerVoice& v = voices[i];
        renderable_[i] = v.loaded.load(std::memory_order_seq_cst);
        if (!renderable_[i]) {
            v.idle = true; // no sample (yet): silent, and a pending note is dropped
            busy_[i / 64] &= ~(std::uint64_t{1} << (i % 64));
        }
    }
}

void ZQSampler::endRender() noexcept {
    renderCalls_.fetch_add(1, std::memory_order_release);
}

void ZQSampler::applyNoteOn(const NoteOnEvent& event) noexcept {
    const auto i = static_cast<std::size_t>(event.voice);
    if (!renderable_[i]) {
        return; // its sample is missing or still loading: the voice stays idle
    }
    voices[i].applyNoteOn(event.durationSeconds, event.amplitude);
    busy_[i / 64] |= std::uint64_t{1} << (i % 64);
}

std::size_t ZQSampler::nextBusyVoice(std::size_t from) const noexcept {
    for (std::size_t word = from / 64; word < busy_.size(); ++word) {
        std::uint64_t bits = busy_[word];
        if (word == from / 64) {
            bits &= ~std::uint64_t{0} << (from % 64);
        }
        if (bits != 0) {
            return word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
        }
    }
    return kVoiceCount;
}

void ZQSampler::renderBlock(float* left, float* right, unsigned frames) noexcept {
    std::fill(left, left + frames, 0.0f);
    std::fill(right, right + frames, 0.0f);
    if (frames == 0) {
        return;
    }
    const auto apply = [this](const NoteOnEvent& e) {
        applyNoteOn(e);
        return true;
    };
    std::size_t i = 0;
    while (true) {
        // Before each voice's block, so a note-on reaches its voice by its next frame; a
        // note-on for a voice already rendered in this call waits for the next one.
        noteOns_.drain(apply);
        i = nextBusyVoice(i);
        if (i >= voices.size()) {
            break;
        }
        SamplerVoice& v = voices[i];
        v.render(left, right, frames);
        if (v.isIdle()) {
            busy_[i / 64] &= ~(std::uint64_t{1} << (i % 64));
        }
        ++i;
    }
    sumL = left[frames - 1];
    sumR = right[frames - 1];
}
