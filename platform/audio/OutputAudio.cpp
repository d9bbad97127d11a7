#include "platform/audio/OutputAudio.h"

#include "platform/audio/AudioOutputConfig.h"
#include "platform/audio/DeviceFeed.h"
#include "platform/audio/DeviceOutput.h"
#include "platform/audio/OutputUnit.h"
#include "platform/audio/PacedOutputUnit.h"
#include "platform/audio/PeakLimiter.h"
#include "platform/audio/RenderTimer.h"
#include "platform/audio/ScopedFlushDenormals.h"
#include "platform/audio/WavFileWriter.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

#include <cstdlib>
#include <cstring>

namespace platform {

std::atomic<RenderFunction> renderFunction{nullptr};
std::atomic<void*> renderData{nullptr};

namespace {

std::atomic<std::uint64_t> framesRendered{0};

// Between the render function and every sink. Only one unit renders at a time, and it is
// reset while none does (startOutputAudio).
PeakLimiter outputLimiter;

// The holder the automation and virtual time talk to: the latest one built (main thread).
OutputAudio* currentHolder = nullptr;

// One WAV file per process: every start appends to it, so stops and interruptions leave
// gaps in the run but never truncate what was recorded.
WavFileWriter& sharedWav() {
    static WavFileWriter writer;
    return writer;
}

// The app never tears the sound engine down, so at exit the running unit is stopped here:
// no render thread may outlive the objects it renders into, and the WAV file is closed.
void stopOutputAtExit() {
    if (currentHolder != nullptr) {
        currentHolder->stopOutputAudio();
    }
    sharedWav().close();
}

std::function<void(const char*)> interruptionHandler(std::weak_ptr<OutputAudio*> holder) {
    return [holder](const char* reason) {
        log("audio: %s; the output stops", reason);
        reportInterruption(holder);
    };
}

} // namespace

void renderInto(float* left, float* right, unsigned frames) {
    const ScopedFlushDenormals ftz; // for this call only; the caller's float mode comes back
    RenderFunction fn = renderFunction.load(std::memory_order_acquire);
    void* data = renderData.load(std::memory_order_acquire);
    if (fn != nullptr) {
        fn(left, right, frames, data);
    } else {
        std::memset(left, 0, sizeof(float) * frames);
        std::memset(right, 0, sizeof(float) * frames);
    }
    outputLimiter.process(left, right, frames);
    framesRendered.fetch_add(frames, std::memory_order_relaxed);
}

int outputRenderCallback(void* outputBuffer, void* /*inputBuffer*/, unsigned int frames,
                         double /*streamTime*/, unsigned int /*status*/, void* userData) {
    auto* buffer = static_cast<float*>(outputBuffer);
    if (auto* feed = static_cast<DeviceFeed*>(userData)) {
        feed->fill(buffer, buffer + frames, frames); // device units: any rate, any size
        return 0;
    }
    const RenderTimer::Scope timing(frames, kOutputRate); // no feed: the engine's own rate
    renderInto(buffer, buffer + frames, frames);
    return 0;
}

struct OutputAudio::Backend {
    AudioOutputConfig config;
    int deviceApi = -1;
    std::string name = "none";
    bool wavOpenFailed = false;
};

OutputAudio::OutputAudio()
    : backend_(std::make_unique<Backend>()), self_(std::make_shared<OutputAudio*>(this)) {
    static const bool exitHookInstalled = [] {
        sharedWav(); // built before the hook, so destroyed after it
        return std::atexit(stopOutputAtExit) == 0;
    }();
    (void)exitHookInstalled;
    currentHolder = this;
    initAudioSession();
}

OutputAudio::~OutputAudio() {
    stopOutputAudio();
    if (currentHolder == this) {
        currentHolder = nullptr;
    }
}

void OutputAudio::initAudioSession() {
    Backend& b = *backend_;
    b.config = audioOutputConfig();
    b.deviceApi = -1;
    using Sink = AudioOutputConfig::Sink;
    if (b.config.lockstep) {
        if (b.config.sink == Sink::Device) {
            log("audio: virtual time renders in lockstep on the main thread; the device is "
                "not used");
        }
        b.name = b.config.sink == Sink::Wav ? "lockstep-wav" : "lockstep-null";
        return;
    }
    switch (b.config.sink) {
    case Sink::Device:
        b.deviceApi = chooseDeviceApi();
        b.name = deviceApiName(b.deviceApi);
        break;
    case Sink::Wav:
        b.name = "wav";
        break;
    case Sink::Null:
        b.name = "null";
        break;
    }
}

void OutputAudio::createOutputUnit() {
    Backend& b = *backend_;
    using Sink = AudioOutputConfig::Sink;
    WavFileWriter* wav = nullptr;
    if (b.config.sink == Sink::Wav) {
        WavFileWriter& writer = sharedWav();
        const bool ours = writer.isOpen() && writer.path() == b.config.wavPath;
        if (!ours && !b.wavOpenFailed) {
            if (writer.open(b.config.wavPath)) {
                log("audio: writing the output to %s", b.config.wavPath.c_str());
            } else {
                b.wavOpenFailed = true; // logged by the writer; the output is then discarded
            }
        }
        wav = &writer;
    }
    if (b.config.lockstep) {
        unit = std::make_unique<LockstepOutputUnit>(wav);
        return;
    }
    if (b.config.sink != Sink::Device) {
        unit = std::make_unique<PacedOutputUnit>(wav);
        return;
    }
    if (b.deviceApi < 0) {
        // None answered before (or a busy server missed the probe): one that answers now is
        // taken, so a server started after the app plays from the next start on.
        b.deviceApi = chooseDeviceApi(false);
        b.name = deviceApiName(b.deviceApi);
    }
    if (b.deviceApi < 0) {
        // No device: the graph still renders, at a device's pace, into nothing, so notes
        // play out and the level the scenes read moves as it would.
        unit = std::make_unique<PacedOutputUnit>(nullptr);
        return;
    }
    unit = makeDeviceOutputUnit(b.deviceApi, interruptionHandler(self_));
}

bool OutputAudio::startOutputAudio(RenderFunction fn, void* data) {
    stopOutputAudio();
    outputLimiter.reset(); // no unit renders now
    renderData.store(data, std::memory_order_release);
    renderFunction.store(fn, std::memory_order_release);
    createOutputUnit();
    if (unit->start()) {
        return true;
    }
    // A device that failed to start: each backend gets a few tries before the next in line.
    Backend& b = *backend_;
    std::string reasons;
    for (int api : deviceApisFrom(b.deviceApi)) {
        for (int attempt = 0; attempt < kDeviceAttempts; ++attempt) {
            if (api != b.deviceApi || attempt > 0) {
                pauseBeforeDeviceAttempt(attempt);
                unit = makeDeviceOutputUnit(api, interruptionHandler(self_));
                if (unit->start()) {
                    if (api != b.deviceApi) {
                        log("audio: the %s output did not start (%s); output through %s",
                            deviceApiName(b.deviceApi), reasons.c_str(), deviceApiName(api));
                    }
                    return true;
                }
            }
            if (attempt == kDeviceAttempts - 1) {
                reasons += std::string(reasons.empty() ? "" : "; ") + deviceApiName(api) + ": " +
                           unit->failure();
            }
        }
    }
    unit.reset();
    log("audio: no output starts (%s); the output is off until the next start", reasons.c_str());
    return false;
}

void OutputAudio::stopOutputAudio() {
    if (!unit) {
        return;
    }
    unit->stop();
    unit.reset();
}

const std::string& OutputAudio::backendName() const {
    return backend_->name;
}

unsigned OutputAudio::renderLockstep(unsigned frames) {
    if (currentHolder == nullptr || !currentHolder->unit) {
        return 0;
    }
    return currentHolder->unit->renderLockstep(frames);
}

void OutputAudio::interruptAudio() {
    log("audio: interruption requested; the output stops");
    // The holder is looked up on the main thread, where holders are made and destroyed. A
    // posted request could take hold after script commands behind it (an activation that
    // started the output again), and stop the output for good.
    auto interrupt = [] {
        if (currentHolder != nullptr) {
            audioInterruptionListener(currentHolder, 0);
        }
    };
    if (RunLoop::main().isMainThread()) {
        interrupt();
        return;
    }
    RunLoop::main().post(interrupt);
}

std::uint64_t OutputAudio::renderedFrames() {
    return framesRendered.load(std::memory_order_relaxed);
}

void audioInterruptionListener(void* clientData, std::uint32_t /*interruptionState*/) {
    if (auto* holder = static_cast<OutputAudio*>(clientData)) {
        holder->stopOutputAudio();
    }
    NotificationCenter::defaultCenter().post("AudioListenerStoped");
}

void reportInterruption(const std::weak_ptr<OutputAudio*>& holder) {
    RunLoop::main().post([holder] {
        if (auto alive = holder.lock()) {
            audioInterruptionListener(*alive, 0);
        }
    });
}

} // namespace platform
