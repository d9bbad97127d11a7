/*
 * Connects the engine to a sound device. chooseDeviceApi probes JACK, PulseAudio and ALSA in
 * order, deviceApisFrom gives the fallback chain after a chosen backend, and makeDeviceOutputUnit
 * builds a JACK client or an RtAudio stream for one backend. DeviceOutputUnit opens a
 * non-interleaved float stereo stream whose callback gets a DeviceFeed, and stop() silences that
 * feed before aborting and closing the stream. Stream failures reach the owner through one global
 * pointer to the running unit's InterruptionRelay, which the RtAudio error callback signals.
 */
#include "platform/audio/DeviceOutput.h"

#include "platform/audio/DeviceFeed.h"
#include "platform/audio/InterruptionRelay.h"
#include "platform/audio/JackOutputUnit.h"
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

constexpr unsigned kChannels = 2;
// How long stop() waits for a render call to leave the engine before logging and waiting on.
constexpr double kDrainSeconds = 2.0;

// alsa-lib prints its configuration errors straight to stderr while a machine without a
// sound card is probed; while we probe or open, they are dropped (the result is logged).
class QuietAlsa {
public:
    // Scoped: alsa-lib errors go to ignore for the object's lifetime, and destruction clears the
    // handler.
    QuietAlsa() { snd_lib_error_set_handler(&ignore); }
    ~QuietAlsa() { snd_lib_error_set_handler(nullptr); }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    static void ignore(const char*, int, const char*, int, const char*, ...) {}
};

// Tried first to last by chooseDeviceApi; deviceApisFrom walks it too.
constexpr std::array<RtAudio::Api, 3> kOrder{RtAudio::UNIX_JACK, RtAudio::LINUX_PULSE,
                                             RtAudio::LINUX_ALSA};

// RtAudio's error callback carries no user data; one device stream runs at a time.
std::atomic<InterruptionRelay*> activeRelay{nullptr};

// Runs on the stream's thread for failures in the callback loop, and on ours for failures of
// the calls we make. Only a failing stream is an interruption; recovered under- and overruns
// and complaints about our own calls are not.
void onRtAudioError(RtAudioError::Type type, const std::string& text) {
    // A WARNING not from the stream's callback loop, or one about an under- or overrun, is
    // dropped; every other error type signals.
    if (type == RtAudioError::WARNING) {
        if (text.find("callbackEvent") == std::string::npos ||
            text.find("underrun") != std::string::npos ||
            text.find("overrun") != std::string::npos) {
            return;
        }
    }
    // Null between units; the relay counts only its first signal, so repeated failures give one
    // interruption.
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
    // The default device counts only when its index is in range and it has two output channels;
    // otherwise the first such device by index wins.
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

// The engine's rate when the device offers it, else the device's own: DeviceFeed converts.
unsigned pickRate(const RtAudio::DeviceInfo& info) {
    // A device listing the engine rate runs at it; otherwise at its preferred rate, and a
    // preferred rate of 0 falls back to the engine rate, which DeviceFeed treats as no conversion.
    for (unsigned rate : info.sampleRates) {
        if (rate == DeviceFeed::kEngineRate) {
            return rate;
        }
    }
    return info.preferredSampleRate != 0 ? info.preferredSampleRate : DeviceFeed::kEngineRate;
}

// PulseAudio and ALSA through RtAudio (JACK has a client of its own, JackOutputUnit).
class DeviceOutputUnit final : public OutputUnit {
public:
    DeviceOutputUnit(RtAudio::Api api, std::function<void(const char*)> onInterruption)
        : api_(api), relay_(std::move(onInterruption)) {}
    ~DeviceOutputUnit() override { stop(); }

    bool start() override;
    void stop() override;
    const char* failure() const override { return failure_.c_str(); }

private:
    RtAudio::Api api_;
    InterruptionRelay relay_;
    std::unique_ptr<RtAudio> audio_;
    std::unique_ptr<DeviceFeed> feed_;
    std::string failure_;
};

bool DeviceOutputUnit::start() {
    QuietAlsa quiet;
    failure_.clear();
    try {
        audio_ = std::make_unique<RtAudio>(api_);
        audio_->showWarnings(false);
        // A current API other than the one asked for means that one is unavailable, so it counts
        // as a failure.
        if (audio_->getCurrentApi() != api_) {
            throw RtAudioError("not built into RtAudio", RtAudioError::INVALID_USE);
        }
        RtAudio::StreamParameters params;
        params.deviceId = pickOutputDevice(*audio_);
        params.nChannels = kChannels;
        params.firstChannel = 0;
        RtAudio::StreamOptions options;
        // Each callback buffer holds all left frames, then all right frames.
        options.flags = RTAUDIO_NONINTERLEAVED;
        if (api_ == RtAudio::LINUX_ALSA) {
            options.flags |= RTAUDIO_ALSA_USE_DEFAULT;
        }
        options.numberOfBuffers = 4;
        options.streamName = "Ondix";
        // Built before the stream opens, so the render thread finds its buffers allocated.
        feed_ = std::make_unique<DeviceFeed>(pickRate(audio_->getDeviceInfo(params.deviceId)));
        // RtAudio may change this size; DeviceFeed takes any buffer size.
        unsigned frames = DeviceFeed::kBlockFrames;
        audio_->openStream(&params, nullptr, RTAUDIO_FLOAT32, feed_->deviceRate(), &frames,
                           &outputRenderCallback, feed_.get(), &options, &onRtAudioError);
        audio_->startStream();
        if (!audio_->isStreamRunning()) {
            throw RtAudioError("the stream did not start", RtAudioError::SYSTEM_ERROR);
        }
    } catch (const RtAudioError& e) {
        // stop() releases whatever was half built, so the unit can be started again.
        failure_ = e.getMessage();
        stop();
        return false;
    }
    // Published only after a successful start, so failures while opening are not relayed.
    activeRelay.store(&relay_, std::memory_order_release);
    return true;
}

void DeviceOutputUnit::stop() {
    // Cleared only if it still points at this unit, so another unit's relay stays in place.
    InterruptionRelay* expected = &relay_;
    activeRelay.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
    // Silenced before the stream goes so no callback is inside the engine; a call past
    // kDrainSeconds is logged, then waited for without a practical limit.
    if (feed_ && !feed_->silence(kDrainSeconds)) {
        log("audio: a render call has run for %.0f s; the %s output waits for it to end",
            kDrainSeconds, deviceApiName(api_));
        feed_->silence(1e9);
    }
    if (audio_) {
        QuietAlsa quiet;
        try {
            if (audio_->isStreamRunning()) {
                audio_->abortStream(); // the callbacks write silence now: no drain needed
            }
            if (audio_->isStreamOpen()) {
                audio_->closeStream();
            }
        } catch (const RtAudioError& e) {
            log("audio: stopping the %s output: %s", deviceApiName(api_), e.getMessage().c_str());
        }
        audio_.reset();
    }
    feed_.reset();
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

// Example: from LINUX_PULSE gives pulse then alsa; from any value not in kOrder, nothing matches
// and the list is empty.
std::vector<int> deviceApisFrom(int api) {
    std::vector<int> apis;
    for (RtAudio::Api each : kOrder) {
        if (each == api || !apis.empty()) {
            apis.push_back(each);
        }
    }
    return apis;
}

void pauseBeforeDeviceAttempt(int attempt) {
    // Attempt 0 waits nothing, 1 waits 50 ms, 2 waits 100 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(50) * attempt);
}

int chooseDeviceApi(bool reportNone) {
    // Only JACK is retried, each try opening and closing a probe client; PulseAudio and ALSA are
    // tried once, by building an RtAudio for the API and asking for a device.
    QuietAlsa quiet;
    for (RtAudio::Api api : kOrder) {
        if (api == RtAudio::UNIX_JACK) {
            for (int attempt = 0; attempt < kDeviceAttempts; ++attempt) {
                pauseBeforeDeviceAttempt(attempt);
                if (jackServerAnswers()) {
                    log("audio: output through %s", deviceApiName(api));
                    return api;
                }
            }
            continue;
        }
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
    if (reportNone) {
        log("audio: no output device (no JACK server, PulseAudio server or ALSA card answered); "
            "the output stays silent");
    }
    return -1;
}

std::unique_ptr<OutputUnit> makeDeviceOutputUnit(int api,
                                                 std::function<void(const char*)> onInterruption) {
    // JACK gets its own client; any other value is cast to an RtAudio API for DeviceOutputUnit.
    if (api == RtAudio::UNIX_JACK) {
        return std::make_unique<JackOutputUnit>(std::move(onInterruption));
    }
    return std::make_unique<DeviceOutputUnit>(static_cast<RtAudio::Api>(api),
                                              std::move(onInterruption));
}

} // namespace platform
