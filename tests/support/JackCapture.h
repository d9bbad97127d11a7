#pragma once

#include <jack/jack.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// A JACK client that records what another client's two output ports play, as a listener
// would hear it: frames at the server's rate, up to a fixed length, kept on JACK's thread.
class JackCapture {
public:
    // Returns nullptr when no JACK server runs or the ports cannot be made.
    static std::unique_ptr<JackCapture> open(double seconds);
    ~JackCapture();
    JackCapture(const JackCapture&) = delete;
    JackCapture& operator=(const JackCapture&) = delete;

    // Connects "source 0" and "source 1" (full port names) to the two inputs; false when
    // either is not there yet.
    bool connect(const std::string& left, const std::string& right);
    // Frames recorded so far (any thread).
    std::size_t frames() const { return recorded_.load(std::memory_order_acquire); }
    unsigned rate() const { return rate_; }
    // The recorded left channel, frames() frames (main thread, while recording goes on).
    std::vector<float> left() const;
    // The longest run of consecutive silent frames (|x| < 1e-6, both channels) recorded.
    std::size_t longestSilence() const;

private:
    JackCapture() = default;
    static int process(jack_nframes_t frames, void* self);

    jack_client_t* client_ = nullptr;
    jack_port_t* ports_[2] = {nullptr, nullptr};
    unsigned rate_ = 0;
    std::vector<float> left_;
    std::vector<float> right_;
    std::atomic<std::size_t> recorded_{0};
};
