#pragma once

#include <stk/FileWvIn.h>

#include <cstddef>

// A voice's sample reader: STK's FileWvIn with its data in view, so that a voice can read a
// stretch of frames directly where STK's tick would step one frame at a time: a file held in
// memory whole, played at its own rate of exactly one frame per output frame. Everything
// else (other file rates, the step past the last frame) still goes through tick().
class VoiceReader : public stk::FileWvIn {
public:
    VoiceReader(unsigned long chunkThreshold, unsigned long chunkSize)
        : stk::FileWvIn(chunkThreshold, chunkSize) {}

    // Frames that tick() would read one after another from the present position without
    // interpolating (0 when it would not, or when the next tick ends the file).
    std::size_t directFrames() const noexcept {
        if (finished_ || chunking_ || interpolate_ || rate_ != 1.0 || time_ < 0.0 ||
            time_ > static_cast<double>(fileSize_) - 1.0) {
            return 0;
        }
        return fileSize_ - static_cast<std::size_t>(time_);
    }
    // The next tick finds the position past the file's end and finishes the reader.
    bool endsOnNextTick() const noexcept {
        return !finished_ && (time_ < 0.0 || time_ > static_cast<double>(fileSize_) - 1.0);
    }
    // The present frame's samples; valid while directFrames() > 0.
    const double* directData() noexcept {
        return &data_[static_cast<std::size_t>(time_) * data_.channels()];
    }
    unsigned channels() const noexcept { return data_.channels(); }
    // Moves on by `frames` frames read directly, leaving the reader as that many ticks would:
    // the position on, and the last frame read as the last output.
    void skipDirect(std::size_t frames) noexcept {
        const double* last =
            &data_[(static_cast<std::size_t>(time_) + frames - 1) * data_.channels()];
        for (std::size_t c = 0; c < lastFrame_.size(); ++c) {
            lastFrame_[c] = last[c];
        }
        // The position is a whole number at rate 1, so one sum equals `frames` steps of 1.
        time_ += static_cast<double>(frames);
    }
    // For tests of the direct reads.
    double position() const noexcept { return time_; }
};
