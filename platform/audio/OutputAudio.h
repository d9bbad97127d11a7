#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class OutputUnit;

// Fills `frames` frames of the two non-interleaved float buffers.
using RenderFunction = void (*)(float* left, float* right, unsigned frames, void* data);

// Written by startOutputAudio before a unit starts, read by every render call. One output
// per process: a second holder would share them.
extern std::atomic<RenderFunction> renderFunction;
extern std::atomic<void*> renderData;

// The output unit holder: kOutputRate (44.1 kHz) stereo float frames pulled from renderFunction on
// a render thread, to the device (JACK, else PulseAudio, else ALSA), a WAV file or nowhere, as the
// process's AudioOutputConfig says. All members run on the main thread.
struct OutputAudio {
    // Runs initAudioSession.
    OutputAudio();
    // Stops a running unit.
    ~OutputAudio();
    OutputAudio(const OutputAudio&) = delete;
    OutputAudio& operator=(const OutputAudio&) = delete;

    // Reads the output config and chooses the backend (probing the device backends in order);
    // with no device at all it logs one line and the output stays silent: the graph is then
    // rendered at a device's pace and discarded.
    void initAudioSession();
    // Makes a new, not yet started unit for the chosen backend into `unit`.
    void createOutputUnit();
    // Stores fn and data, creates a new unit and starts it. A unit still running is stopped
    // first: two units must never render the same graph at once. A device that fails to
    // start is tried again a few times, then the next backends in line (PulseAudio, ALSA);
    // when none starts, one line is logged, no unit runs, and the result is false.
    bool startOutputAudio(RenderFunction fn, void* data);
    // Stops and disposes the unit; no effect when there is none.
    void stopOutputAudio();

    // Which backend the holder uses: "jack", "pulse", "alsa", "wav", "null", "lockstep-wav",
    // "lockstep-null" or "none".
    const std::string& backendName() const;

    // The running unit, or null (from construction to the first start and after every stop).
    std::unique_ptr<OutputUnit> unit;

    // Virtual time: renders `frames` frames of the running lockstep unit on the calling (main)
    // thread, in one render call. Returns the frames rendered (0 when no lockstep unit runs).
    static unsigned renderLockstep(unsigned frames);
    // The automation's "interrupt-audio": reports an interruption of the current holder, as
    // a lost device would. Any thread; handled on the main thread: at once when asked there
    // (the script runs there, so its next command sees the output stopped), else at the main
    // thread's next turn.
    static void interruptAudio();
    // Frames pulled from renderFunction by every unit so far (diagnostics and tests).
    static std::uint64_t renderedFrames();

private:
    struct Backend;
    std::unique_ptr<Backend> backend_;
    // Lets posted interruption reports find out whether the holder still exists.
    std::shared_ptr<OutputAudio*> self_;
};

// The render callback every unit calls (RtAudio's callback signature): non-interleaved
// stereo float in outputBuffer (left channel, then right), `frames` frames each. userData is
// the unit's DeviceFeed, or null to render `frames` frames in one call.
int outputRenderCallback(void* outputBuffer, void* inputBuffer, unsigned int frames,
                         double streamTime, unsigned int status, void* userData);

// Runs on the main thread for every interruption, begin or end alike: stops and disposes
// the unit of the holder `clientData`, then posts "AudioListenerStoped".
void audioInterruptionListener(void* clientData, std::uint32_t interruptionState);

// Any thread: has audioInterruptionListener run for the holder on the main thread, if the
// holder still exists then.
void reportInterruption(const std::weak_ptr<OutputAudio*>& holder);

} // namespace platform
