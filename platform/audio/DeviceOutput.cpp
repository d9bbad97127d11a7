#include "platform/audio/DeviceOutput.h"

#include "platform/audio/InterruptionRelay.h"
#include "platform/audio/JackServerWatch.h"
#include "platform/audio/OutputAudio.h"
#include "platform/foundation/Log.h"

#include <RtAudio.h>
#include <alsa/asoundlib.h>

#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace platform {

namespace {

constexpr unsigned kSampleRate = 44100;
constexpr unsigned kChannels = 2;
constexpr unsigned kPreferredFrames = 512;

// alsa-lib prints its configuration errors straight to stderr while a machine without a
// sound card is probed; while we probe or open, they are dropped (the result is logged).
class QuietAlsa {
public:
    QuietAlsa() { snd_lib_error_set_handler(&ignore); }
    ~QuietAlsa() { snd_lib_error_set_handler(nullptr); }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    static void ignore(const char*, int, const char*, int, const char*, ...) {}
};

// RtAudio's error callback carries no user data; one device stream runs at a time.
std::atomic<InterruptionRelay*> activeRelay{nullptr};

// Runs on the stream's thread for failures in the callback loop, and on ours for failures of
// the calls we make. Only a failing stream is an interruption; recovered under- and overruns
// and complaints about our own calls are not.
void onRtAudioError(RtAudioError::Type type, const std::string& text) {
    if (type == RtAudioError::WARNING) {
        if (text.find("callbackEvent") == std::string::npos ||
            text.find("underrun") != std::string::npos ||
            text.find("overrun") != std::string::npos) {
            return;
        }
    }
    if (InterruptionRelay* relay = activeRelay.load(std::memory_order_acquire)) {
        relay->signal("the audio device failed");
    }
}

unsigned pickOutputDevice(RtAudio& audio) {
    const unsigned count = audio.getDeviceCount();
    if (count == 0) {
        throw RtAudioError("no output device", RtAudioError::NO_DEVICES_FOUND);
    }
    const unsigned preferred = audio.getDefaultOutputDevice();
    if (preferred < count && audio.getDeviceInfo(preferred).outputChannels >= kChannels) {
        return preferred;
    }
    for (unsigned i = 0; i < count; ++i) {
        if (audio.getDeviceInfo(i).outputChannels >= kChannels) {
            return i;
        }
    }
    throw RtAudioError("no device with two output channels", RtAudioError::INVALID_DEVICE);
}

class DeviceOutputUnit final : public OutputUnit {
public:
    DeviceOutputUnit(RtAudio::Api api, std::function<void(const char*)> onInterruption)
        : api_(api), relay_(std::move(onInterruption)) {}
    ~DeviceOutputUnit() override { stop(); }

    bool start() override;
    void stop() override;

private:
    void closeAfterServerShutdown();

    RtAudio::Api api_;
    InterruptionRelay relay_;
    std::unique_ptr<RtAudio> audio_;
    std::unique_ptr<JackServerWatch> watch_;
};

bool DeviceOutputUnit::start() {
    QuietAlsa quiet;
    try {
        audio_ = std::make_unique<RtAudio>(api_);
        audio_->showWarnings(false);
        if (api_ == RtAudio::UNIX_JACK) {
            watch_ = JackServerWatch::open(relay_);
        }
        RtAudio::StreamParameters params;
        params.deviceId = pickOutputDevice(*audio_);
        params.nChannels = kChannels;
        params.firstChannel = 0;
        RtAudio::StreamOptions options;
        options.flags = RTAUDIO_NONINTERLEAVED;
        if (api_ == RtAudio::LINUX_ALSA) {
            options.flags |= RTAUDIO_ALSA_USE_DEFAULT;
        }
        options.numberOfBuffers = 4;
        options.streamName = "Ondix";
        unsigned frames = kPreferredFrames;
        audio_->openStream(&params, nullptr, RTAUDIO_FLOAT32, kSampleRate, &frames,
                           &outputRenderCallback, nullptr, &options, &onRtAudioError);
        audio_->startStream();
        if (!audio_->isStreamRunning()) {
            throw RtAudioError("the stream did not start", RtAudioError::SYSTEM_ERROR);
        }
    } catch (const RtAudioError& e) {
        log("audio: cannot start the %s output (%s); the output stays silent", deviceApiName(api_),
            e.getMessage().c_str());
        stop();
        return false;
    }
    activeRelay.store(&relay_, std::memory_order_release);
    return true;
}

void DeviceOutputUnit::stop() {
    InterruptionRelay* expected = &relay_;
    activeRelay.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
    if (audio_) {
        if (watch_ && watch_->serverGone()) {
            closeAfterServerShutdown();
        } else {
            QuietAlsa quiet;
            try {
                if (audio_->isStreamRunning()) {
                    audio_->abortStream(); // ends the callbacks now, without draining
                }
                if (audio_->isStreamOpen()) {
                    audio_->closeStream();
                }
            } catch (const RtAudioError& e) {
                log("audio: stopping the %s output: %s", deviceApiName(api_),
                    e.getMessage().c_str());
            }
            audio_.reset();
        }
    }
    watch_.reset();
}

// When the JACK server goes, RtAudio closes the stream by itself on a thread of its own.
// Closing it from here as well would free it twice, so wait for that close to finish before
// the RtAudio object goes.
void DeviceOutputUnit::closeAfterServerShutdown() {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (audio_->isStreamOpen() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    if (audio_->isStreamOpen()) {
        log("audio: the JACK stream did not close after the server shut down; it is abandoned");
        (void)audio_.release(); // still in RtAudio's hands: deleting it would race its close
        return;
    }
    std::this_thread::sleep_for(20ms); // let RtAudio's closing thread leave its last line
    audio_.reset();
}

} // namespace

const char* deviceApiName(int api) {
    switch (api) {
    case RtAudio::UNIX_JACK:
        return "jack";
    case RtAudio::LINUX_PULSE:
        return "pulse";
    case RtAudio::LINUX_ALSA:
        return "alsa";
    default:
        return "none";
    }
}

int chooseDeviceApi() {
    static constexpr std::array<RtAudio::Api, 3> kOrder{RtAudio::UNIX_JACK, RtAudio::LINUX_PULSE,
                                                        RtAudio::LINUX_ALSA};
    QuietAlsa quiet;
    for (RtAudio::Api api : kOrder) {
        try {
            RtAudio audio(api);
            audio.showWarnings(false);
            if (audio.getCurrentApi() == api && audio.getDeviceCount() > 0) {
                log("audio: output through %s", deviceApiName(api));
                return api;
            }
        } catch (const RtAudioError&) {
            // Not available; try the next one.
        }
    }
    log("audio: no output device (no JACK server, PulseAudio server or ALSA card answered); "
        "the output stays silent");
    return -1;
}

std::unique_ptr<OutputUnit> makeDeviceOutputUnit(int api,
                                                 std::function<void(const char*)> onInterruption) {
    return std::make_unique<DeviceOutputUnit>(static_cast<RtAudio::Api>(api),
                                              std::move(onInterruption));
}

} // namespace platform
