#pragma once

#include <stk/FileWrite.h>

#include <functional>
#include <string>
#include <utility>

namespace audiotest {

// A fresh directory under the system's temp folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Points the main bundle at `dir` for the life of the object.
class BundleAt {
public:
    explicit BundleAt(const std::string& dir);
    ~BundleAt();
    BundleAt(const BundleAt&) = delete;
    BundleAt& operator=(const BundleAt&) = delete;

private:
    std::string previous_;
};

// A 16-bit AIFF at 44100 Hz written with STK: sample (frame, channel) = value(frame, channel).
void writeAiff(const std::string& path, unsigned frames, unsigned channels,
               const std::function<double(unsigned, unsigned)>& value);

// A file of any type and format STK writes, at `rate` Hz.
void writeStkFile(const std::string& path, stk::FileWrite::FILE_TYPE type,
                  stk::Stk::StkFormat format, unsigned channels, unsigned frames, double rate,
                  const std::function<double(unsigned, unsigned)>& value);

// The fixture tone of a note: loudest on its first frame, the right channel at -0.5 of the
// left, decaying.
double toneValue(int note, unsigned frame, unsigned channel);

// "<note>.aif" for every note in [first, last], `frames` frames of its fixture tone.
void writeToneBank(const std::string& dir, int first, int last, unsigned frames);

// Frame 0 of a file as a voice's reader plays it (normalised): left, right.
std::pair<double, double> firstFrameOf(const std::string& path);

} // namespace audiotest
