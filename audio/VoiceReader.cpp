#include "audio/VoiceReader.h"

#include <stk/FileRead.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// STK's scaling of 16-bit integer data.
constexpr double kInt16Scale = 1.0 / 32768.0;
// Frames read at a time through STK's reader, for the formats read that way.
constexpr unsigned kReadChunkFrames = 65536;

// STK's header reader, with where the sound data starts in view.
class SampleFile : public stk::FileRead {
public:
    SampleFile(const std::string& fileName, bool raw) : stk::FileRead(fileName, raw) {}

    // 16-bit interleaved frames as AIFF and WAV files store them; for other layouts (a MAT
    // file's channels one after another) STK's own read is used.
    bool interleavedInt16() {
        if (dataType_ != STK_SINT16 || fd_ == nullptr) {
            return false;
        }
        char id[4] = {};
        return std::fseek(fd_, 0, SEEK_SET) == 0 && std::fread(id, 4, 1, fd_) == 1 &&
               (std::memcmp(id, "FORM", 4) == 0 || std::memcmp(id, "RIFF", 4) == 0);
    }
    // Reads all frames as the file holds them, in the byte order of this machine.
    bool readInt16(std::int16_t* out, std::size_t samples) {
        if (std::fseek(fd_, static_cast<long>(dataOffset_), SEEK_SET) != 0 ||
            std::fread(out, sizeof(std::int16_t), samples, fd_) != samples) {
            return false;
        }
        if (byteswap_) {
            for (std::size_t i = 0; i < samples; ++i) {
                const auto u = static_cast<std::uint16_t>(out[i]);
                out[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>((u << 8) | (u >> 8)));
            }
        }
        return true;
    }
};

} // namespace

void VoiceReader::openFile(std::string fileName, bool raw, bool doNormalize,
                           bool doInt2FloatScaling) {
    closeFile();
    if (!doInt2FloatScaling) {
        stk::FileWvIn::openFile(fileName, raw, doNormalize, doInt2FloatScaling);
        return;
    }
    SampleFile file(fileName, raw);
    if (file.fileSize() > chunkThreshold_) {
        file.close();
        stk::FileWvIn::openFile(fileName, raw, doNormalize, doInt2FloatScaling);
        return;
    }
    chunking_ = false;
    int2floatscaling_ = true;
    channels_ = file.channels();
    fileSize_ = file.fileSize();
    const std::size_t samples = fileSize_ * channels_;
    if (file.interleavedInt16()) {
        ints_.resize(samples);
        if (!file.readInt16(ints_.data(), samples)) {
            closeFile();
            throw stk::StkError("its sound data cannot be read", stk::StkError::FILE_ERROR);
        }
        storage_ = Storage::kInt16;
        intScale_ = kInt16Scale;
    } else {
        readCompact(file);
    }
    const stk::StkFloat fileRate = file.fileRate();
    file.close();
    // The base class's frames stay empty; they carry the channel count and the file's rate.
    data_ = stk::StkFrames(0, channels_);
    data_.setDataRate(fileRate);
    lastFrame_.resize(1, channels_);
    setRate(fileRate / stk::Stk::sampleRate());
    if (doNormalize) {
        normalize();
    }
    reset();
}

// Every other format through STK's reader, a chunk at a time: as floats where each value
// survives the round trip (8- and 24-bit integers, 32-bit floats), else as doubles.
void VoiceReader::readCompact(stk::FileRead& file) {
    storage_ = Storage::kFloat;
    intScale_ = 1.0;
    floats_.reserve(fileSize_ * channels_);
    stk::StkFrames chunk(std::min<unsigned long>(kReadChunkFrames, fileSize_), channels_);
    for (unsigned long start = 0; start < fileSize_; start += chunk.frames()) {
        if (fileSize_ - start < chunk.frames()) {
            chunk.resize(fileSize_ - start, channels_);
        }
        file.read(chunk, start, true);
        for (std::size_t i = 0; i < chunk.size(); ++i) {
            const double v = chunk[i];
            if (!std::isfinite(v)) {
                refuseNonFinite(start * channels_ + i);
            }
            if (storage_ == Storage::kFloat && static_cast<double>(static_cast<float>(v)) != v) {
                doubles_.assign(floats_.begin(), floats_.end());
                std::vector<float>().swap(floats_);
                doubles_.reserve(fileSize_ * channels_);
                storage_ = Storage::kDouble;
            }
            if (storage_ == Storage::kFloat) {
                floats_.push_back(static_cast<float>(v));
            } else {
                doubles_.push_back(v);
            }
        }
    }
}

void VoiceReader::refuseNonFinite(std::size_t sample) {
    const std::size_t frame = sample / channels_;
    closeFile();
    throw stk::StkError("it holds a value that is not a finite number (NaN or infinity) at frame " +
                            std::to_string(frame),
                        stk::StkError::FILE_ERROR);
}

void VoiceReader::closeFile() {
    stk::FileWvIn::closeFile();
    storage_ = Storage::kNone;
    std::vector<std::int16_t>().swap(ints_);
    std::vector<float>().swap(floats_);
    std::vector<double>().swap(doubles_);
    channels_ = 0;
    intScale_ = 1.0;
    norm_ = 1.0;
}

// STK's normalisation: one factor for all channels, from the greatest magnitude. Applied to
// the file's values each time (STK would scale already normalised data again).
void VoiceReader::normalize(stk::StkFloat peak) {
    if (storage_ == Storage::kNone) {
        stk::FileWvIn::normalize(peak);
        return;
    }
    double max = 0.0;
    const std::size_t samples = fileSize_ * channels_;
    switch (storage_) {
    case Storage::kInt16:
        for (std::size_t i = 0; i < samples; ++i) {
            max = std::max(max, std::fabs(static_cast<double>(ints_[i]) * intScale_));
        }
        break;
    case Storage::kFloat:
        for (std::size_t i = 0; i < samples; ++i) {
            max = std::max(max, std::fabs(static_cast<double>(floats_[i])));
        }
        break;
    default:
        for (std::size_t i = 0; i < samples; ++i) {
            max = std::max(max, std::fabs(doubles_[i]));
        }
        break;
    }
    norm_ = 1.0;
    if (max > 0.0) {
        norm_ = 1.0 / max;
        norm_ *= peak;
    }
}

double VoiceReader::value(std::size_t i) const noexcept {
    switch (storage_) {
    case Storage::kInt16:
        return static_cast<double>(ints_[i]) * intScale_ * norm_;
    case Storage::kFloat:
        return static_cast<double>(floats_[i]) * 1.0 * norm_;
    default:
        return doubles_[i] * 1.0 * norm_;
    }
}

// STK's tick, step for step, on the compact samples.
stk::StkFloat VoiceReader::tick(unsigned int channel) {
    if (storage_ == Storage::kNone) {
        return stk::FileWvIn::tick(channel);
    }
    if (finished_) {
        return 0.0;
    }
    if (time_ < 0.0 || time_ > static_cast<stk::StkFloat>(fileSize_ - 1.0)) {
        for (unsigned int i = 0; i < lastFrame_.size(); ++i) {
            lastFrame_[i] = 0.0;
        }
        finished_ = true;
        return 0.0;
    }
    const stk::StkFloat tyme = time_;
    const auto frame = static_cast<std::size_t>(tyme);
    if (interpolate_) {
        const stk::StkFloat alpha = tyme - static_cast<stk::StkFloat>(frame);
        for (unsigned int i = 0; i < lastFrame_.size(); ++i) {
            const std::size_t at = frame * channels_ + i;
            stk::StkFloat output = value(at);
            if (alpha > 0.0) {
                output += alpha * (value(at + channels_) - output);
            }
            lastFrame_[i] = output;
        }
    } else {
        for (unsigned int i = 0; i < lastFrame_.size(); ++i) {
            lastFrame_[i] = value(frame * channels_ + i);
        }
    }
    time_ += rate_;
    return lastFrame_[channel];
}

void VoiceReader::skipDirect(std::size_t frames) noexcept {
    const std::size_t last = (static_cast<std::size_t>(time_) + frames - 1) * channels_;
    for (unsigned int c = 0; c < lastFrame_.size(); ++c) {
        lastFrame_[c] = value(last + c);
    }
    // The position is a whole number at rate 1, so one sum equals `frames` steps of 1.
    time_ += static_cast<double>(frames);
}

std::size_t VoiceReader::sampleBytes() const noexcept {
    return ints_.size() * sizeof(std::int16_t) + floats_.size() * sizeof(float) +
           doubles_.size() * sizeof(double);
}
