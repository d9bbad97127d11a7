#pragma once

#include <stk/FileRead.h>
#include <stk/FileWvIn.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A voice's sample reader: STK's FileWvIn holding its file in the file's own compact form
// (16-bit integers, floats, doubles only for files that need them) instead of doubles, so a
// bank of long samples fits in memory. Every value it gives is the very double STK's reader
// gives for the same file: the stored value times STK's integer scaling, times STK's
// normalising factor, in STK's order (tests/audio/voice_reader_test.cpp compares the two).
// A file holding a NaN or an infinity is refused when it is opened.
//
// A voice reads a stretch of frames directly through a SampleView where STK's tick would step
// one frame at a time: a file held in memory whole, played at its own rate of exactly one
// frame per output frame. Everything else (other file rates, the step past the last frame)
// goes through tick().
class VoiceReader : public stk::FileWvIn {
public:
    // How the samples are held.
    enum class Storage { kNone, kInt16, kFloat, kDouble };

    // Values of one stored type, as the reader gives them.
    template <class T> struct SampleView {
        const T* data;
        double intScale; // STK's scaling of integer data (1 for floats)
        double norm;     // STK's normalising factor (1 when not normalised)
        double operator[](std::size_t i) const noexcept {
            return static_cast<double>(data[i]) * intScale * norm;
        }
    };

    VoiceReader(unsigned long chunkThreshold, unsigned long chunkSize)
        : stk::FileWvIn(chunkThreshold, chunkSize) {}

    // As STK's; longer files than the chunk threshold, and files opened without integer
    // scaling, are left to STK whole (held as doubles or streamed).
    void openFile(std::string fileName, bool raw = false, bool doNormalize = true,
                  bool doInt2FloatScaling = true) override;
    void closeFile() override;
    void normalize() override { normalize(1.0); }
    void normalize(stk::StkFloat peak) override;
    stk::StkFloat tick(unsigned int channel = 0) override;
    using stk::FileWvIn::tick;

    Storage storage() const noexcept { return storage_; }
    // Bytes the samples take in memory.
    std::size_t sampleBytes() const noexcept;

    // Frames that tick() would read one after another from the present position without
    // interpolating (0 when it would not, or when the next tick ends the file).
    std::size_t directFrames() const noexcept {
        if (storage_ == Storage::kNone || finished_ || chunking_ || interpolate_ || rate_ != 1.0 ||
            time_ < 0.0 || time_ > static_cast<double>(fileSize_) - 1.0) {
            return 0;
        }
        return fileSize_ - static_cast<std::size_t>(time_);
    }
    // The next tick finds the position past the file's end and finishes the reader.
    bool endsOnNextTick() const noexcept {
        return !finished_ && (time_ < 0.0 || time_ > static_cast<double>(fileSize_) - 1.0);
    }
    // The samples from the present frame on; valid while directFrames() > 0 and storage()
    // holds T.
    template <class T> SampleView<T> directView() const noexcept;
    unsigned channels() const noexcept { return channels_; }
    // Moves on by `frames` frames read directly, leaving the reader as that many ticks would:
    // the position on, and the last frame read as the last output.
    void skipDirect(std::size_t frames) noexcept;
    // For tests of the direct reads.
    double position() const noexcept { return time_; }

private:
    double value(std::size_t i) const noexcept;
    void readCompact(stk::FileRead& file);
    [[noreturn]] void refuseNonFinite(std::size_t sample);

    Storage storage_ = Storage::kNone;
    std::vector<std::int16_t> ints_;
    std::vector<float> floats_;
    std::vector<double> doubles_;
    unsigned channels_ = 0;
    double intScale_ = 1.0;
    double norm_ = 1.0;
};

template <> inline VoiceReader::SampleView<std::int16_t> VoiceReader::directView() const noexcept {
    return {ints_.data() + static_cast<std::size_t>(time_) * channels_, intScale_, norm_};
}
template <> inline VoiceReader::SampleView<float> VoiceReader::directView() const noexcept {
    return {floats_.data() + static_cast<std::size_t>(time_) * channels_, 1.0, norm_};
}
template <> inline VoiceReader::SampleView<double> VoiceReader::directView() const noexcept {
    return {doubles_.data() + static_cast<std::size_t>(time_) * channels_, 1.0, norm_};
}
