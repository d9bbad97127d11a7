#pragma once

#include "platform/audio/OutputUnit.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class WavFileWriter;

// A render thread of our own that pulls 512-frame blocks at the pace of a kOutputRate device
// and writes them to a WAV file, or drops them when there is no file. Not a device thread,
// so the file writes may happen on it.
class PacedOutputUnit final : public OutputUnit {
public:
    static constexpr unsigned kBlockFrames = 512;

    // wav: where the frames go (not owned; must outlive the unit), or null to discard them.
    explicit PacedOutputUnit(WavFileWriter* wav);
    ~PacedOutputUnit() override;

    bool start() override;
    void stop() override;

private:
    void run();

    WavFileWriter* wav_;
    std::vector<float> left_;
    std::vector<float> right_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool quit_ = false;
    std::thread thread_;
};

// Renders only when asked, on the asking thread: virtual time pulls kFramesPerVideoFrame a video
// frame through OutputAudio::renderLockstep, so a run repeats exactly.
class LockstepOutputUnit final : public OutputUnit {
public:
    explicit LockstepOutputUnit(WavFileWriter* wav);

    bool start() override;
    void stop() override;
    unsigned renderLockstep(unsigned frames) override;

private:
    WavFileWriter* wav_;
    bool running_ = false;
    std::vector<float> left_;
    std::vector<float> right_;
};

} // namespace platform
