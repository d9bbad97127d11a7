/*
 * Implements the audio tests' file helpers: a scratch directory removed with its contents on
 * destruction, a guard that repoints the main bundle and restores it, and STK-based writers plus a
 * reader for sample files. writeAiff and writeToneBank both go through writeStkFile. That function
 * sets STK's process-wide sample rate for the length of one write, then puts the old rate back.
 */
#include "tests/audio/AudioTestSupport.h"

#include "platform/foundation/Bundle.h"

#include <stk/FileWrite.h>
#include <stk/FileWvIn.h>
#include <stk/Stk.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <stdexcept>

namespace audiotest {

TempDir::TempDir() {
    // mkdtemp replaces the trailing XXXXXX in place, so pattern becomes the created path.
    std::string pattern = (std::filesystem::temp_directory_path() / "ondix-audio-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

BundleAt::BundleAt(const std::string& dir)
    : previous_(platform::Bundle::main().resourceDirectory()) {
    platform::Bundle::main().setResourceDirectory(dir);
}

BundleAt::~BundleAt() {
    platform::Bundle::main().setResourceDirectory(previous_);
}

void writeAiff(const std::string& path, unsigned frames, unsigned channels,
               const std::function<double(unsigned, unsigned)>& value) {
    writeStkFile(path, stk::FileWrite::FILE_AIF, stk::Stk::STK_SINT16, channels, frames, 44100.0,
                 value);
}

void writeStkFile(const std::string& path, stk::FileWrite::FILE_TYPE type,
                  stk::Stk::StkFormat format, unsigned channels, unsigned frames, double rate,
                  const std::function<double(unsigned, unsigned)>& value) {
    stk::Stk::showWarnings(false); // no "creating AIF file" lines
    // Saved so that the write leaves STK's global rate as it found it.
    const double previous = stk::Stk::sampleRate();
    stk::Stk::setSampleRate(rate); // the writer takes the file's rate from the library's
    {
        stk::FileWrite out(path, channels, type, format);
        stk::StkFrames data(frames, channels);
        for (unsigned i = 0; i < frames; ++i) {
            for (unsigned c = 0; c < channels; ++c) {
                data(i, c) = value(i, c);
            }
        }
        out.write(data);
        out.close();
    }
    stk::Stk::setSampleRate(previous);
}

double toneValue(int note, unsigned frame, unsigned channel) {
    // Note 60 gives 110 + 5 × 60 = 410 Hz. At frame 0 the left sample is 0.8 and the right is
    // -0.4. By frame 3000 the decay factor is exp(-0.15) ≈ 0.86.
    const double hz = 110.0 + 5.0 * note;
    const double v = 0.8 * std::cos(2.0 * std::numbers::pi * hz * frame / 44100.0) *
                     std::exp(-static_cast<double>(frame) / 20000.0);
    return channel == 0 ? v : -0.5 * v;
}

void writeToneBank(const std::string& dir, int first, int last, unsigned frames) {
    for (int note = first; note <= last; ++note) {
        // Each note goes to its own stereo file, so notes 12 to 95 give 84 files.
        writeAiff(dir + "/" + std::to_string(note) + ".aif", frames, 2,
                  [note](unsigned i, unsigned c) { return toneValue(note, i, c); });
    }
}

std::pair<double, double> firstFrameOf(const std::string& path) {
    stk::FileWvIn reader(1000000, 1024);
    reader.openFile(path, false, true);
    const double left = reader.tick(0);
    // A mono file reports its one sample for both sides.
    const double right = reader.channelsOut() > 1 ? reader.lastOut(1) : left;
    return {left, right};
}

} // namespace audiotest
