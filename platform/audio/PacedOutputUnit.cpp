#include "platform/audio/PacedOutputUnit.h"

#include "platform/audio/OutputRate.h"
#include "platform/audio/WavFileWriter.h"

#include <chrono>

namespace platform {

namespace {

// Enough for a video frame (kFramesPerVideoFrame), or a slow frame; larger requests grow it.
constexpr unsigned kLockstepCapacity = 4096;

} // namespace

PacedOutputUnit::PacedOutputUnit(WavFileWriter* wav)
    : wav_(wav), left_(kBlockFrames), right_(kBlockFrames) {}

PacedOutputUnit::~PacedOutputUnit() {
    stop();
}

bool PacedOutputUnit::start() {
    if (thread_.joinable()) {
        return true;
    }
    quit_ = false;
    thread_ = std::thread([this] { run(); });
    return true;
}

void PacedOutputUnit::stop() {
    if (!thread_.joinable()) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void PacedOutputUnit::run() {
    using Clock = std::chrono::steady_clock;
    const auto block = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(kBlockFrames / double{kOutputRate}));
    auto due = Clock::now();
    std::unique_lock lock(mutex_);
    while (!quit_) {
        lock.unlock();
        renderInto(left_.data(), right_.data(), kBlockFrames);
        if (wav_ != nullptr && wav_->isOpen()) {
            wav_->append(left_.data(), right_.data(), kBlockFrames);
        }
        due += block;
        // After a long stall, carry on from now instead of rushing to catch up.
        const auto now = Clock::now();
        if (now - due > std::chrono::milliseconds(250)) {
            due = now;
        }
        lock.lock();
        wake_.wait_until(lock, due, [this] { return quit_; });
    }
}

LockstepOutputUnit::LockstepOutputUnit(WavFileWriter* wav)
    : wav_(wav), left_(kLockstepCapacity), right_(kLockstepCapacity) {}

bool LockstepOutputUnit::start() {
    running_ = true;
    return true;
}

void LockstepOutputUnit::stop() {
    running_ = false;
}

unsigned LockstepOutputUnit::renderLockstep(unsigned frames) {
    if (!running_ || frames == 0) {
        return 0;
    }
    // One render call for the whole request, as one device callback would be.
    if (frames > left_.size()) {
        left_.resize(frames);
        right_.resize(frames);
    }
    renderInto(left_.data(), right_.data(), frames);
    if (wav_ != nullptr && wav_->isOpen()) {
        wav_->append(left_.data(), right_.data(), frames);
    }
    return frames;
}

} // namespace platform
