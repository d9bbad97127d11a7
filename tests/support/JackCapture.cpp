/*
 * Records two JACK input ports into buffers sized once in open(). open() makes the client and its
 * two inputs and activates them, and connect() links named source ports to those inputs. process()
 * runs on JACK's thread: it copies each period into left_ and right_, then publishes the new frame
 * count with release order. Readers on other threads get that count from frames() with acquire
 * order and read no further than it.
 */
#include "tests/support/JackCapture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

std::unique_ptr<JackCapture> JackCapture::open(double seconds) {
    jack_status_t status{};
    jack_client_t* client = jack_client_open("ondix-test-capture", JackNoStartServer, &status);
    if (client == nullptr) {
        return nullptr;
    }
    std::unique_ptr<JackCapture> capture(new JackCapture);
    capture->client_ = client;
    capture->rate_ = jack_get_sample_rate(client);
    // Length in frames: 2 seconds at 48000 Hz gives 96000.
    const auto length = static_cast<std::size_t>(seconds * capture->rate_);
    capture->left_.assign(length, 0.0f);
    capture->right_.assign(length, 0.0f);
    const char* names[2] = {"in 0", "in 1"};
    for (int i = 0; i < 2; ++i) {
        capture->ports_[i] =
            jack_port_register(client, names[i], JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        if (capture->ports_[i] == nullptr) {
            // Returning here drops the unique_ptr, and its destructor closes the client already
            // opened.
            return nullptr;
        }
    }
    jack_set_process_callback(client, &JackCapture::process, capture.get());
    if (jack_activate(client) != 0) {
        return nullptr;
    }
    return capture;
}

JackCapture::~JackCapture() {
    if (client_ != nullptr) {
        jack_client_close(client_);
    }
}

bool JackCapture::connect(const std::string& left, const std::string& right) {
    auto link = [&](const std::string& source, int i) {
        const int rc = jack_connect(client_, source.c_str(), jack_port_name(ports_[i]));
        // EEXIST means the connection already exists, and it counts as success.
        return rc == 0 || rc == EEXIST;
    };
    return link(left, 0) && link(right, 1);
}

int JackCapture::process(jack_nframes_t frames, void* arg) {
    auto& self = *static_cast<JackCapture*>(arg);
    const std::size_t at = self.recorded_.load(std::memory_order_relaxed);
    // Once the buffers are full, n is 0, so later periods are dropped.
    const std::size_t n = std::min<std::size_t>(frames, self.left_.size() - at);
    const auto* left = static_cast<const float*>(jack_port_get_buffer(self.ports_[0], frames));
    const auto* right = static_cast<const float*>(jack_port_get_buffer(self.ports_[1], frames));
    std::memcpy(self.left_.data() + at, left, n * sizeof(float));
    std::memcpy(self.right_.data() + at, right, n * sizeof(float));
    // Frames are published only after the copies, so a reader that sees the new count also sees
    // the copied samples.
    self.recorded_.store(at + n, std::memory_order_release);
    return 0;
}

std::vector<float> JackCapture::left() const {
    const std::size_t n = frames();
    return {left_.begin(), left_.begin() + static_cast<std::ptrdiff_t>(n)};
}

std::size_t JackCapture::longestSilence() const {
    const std::size_t n = frames();
    std::size_t longest = 0;
    std::size_t run = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // A frame counts as silent only when both channels are under 1e-6; any louder frame resets
        // the run.
        const bool silent = std::fabs(left_[i]) < 1e-6f && std::fabs(right_[i]) < 1e-6f;
        run = silent ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}
