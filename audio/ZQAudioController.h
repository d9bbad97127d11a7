#pragma once

#include "audio/ZQAudioData.h"
#include "platform/audio/OutputAudio.h"

#include <memory>

// Nothing sets or reads the delegate; the protocol has no methods.
class audioControllerDelegate {
public:
    virtual ~audioControllerDelegate() = default;
};

// The one object the hub drives the sound engine with: it owns the render graph and the
// output holder, starts and stops the output and says whether it was started. Main thread.
class ZQAudioController {
public:
    // Builds the render graph and the output holder (which chooses the backend); the output
    // does not start here.
    ZQAudioController();
    // Stops the output before the render graph goes.
    ~ZQAudioController();
    ZQAudioController(const ZQAudioController&) = delete;
    ZQAudioController& operator=(const ZQAudioController&) = delete;

    void setupAudio();
    // Starts a new output unit rendering the graph. isAuStarting is YES afterwards, also when
    // no device answered at all (the graph then renders at a device's pace, unheard), and NO
    // when a device answered but no output would start.
    void auStart();
    // Stops and disposes the unit; harmless when there is none.
    void auStop();
    bool isAuStarting() const { return isAuStarting_; }

    // Stops a started output, deletes the render graph ("audio data deleted") and logs
    // "AudioController deleted ". Nothing uses the controller afterwards.
    void freeInstance();
    // Does nothing; nothing sends it.
    void delayAuStop(void* /*sender*/) {}

    platform::OutputAudio* au() const { return au_.get(); }
    ZQAudioData* audioData() const { return audioData_.get(); }
    audioControllerDelegate* delegate() const { return delegate_; }
    void setDelegate(audioControllerDelegate* delegate) { delegate_ = delegate; }

private:
    // Declared first, so it is destroyed after the holder has stopped the output.
    std::unique_ptr<ZQAudioData> audioData_;
    std::unique_ptr<platform::OutputAudio> au_;
    bool isAuStarting_ = false;
    audioControllerDelegate* delegate_ = nullptr;
};

// The render function the output unit calls: ZQAudioData::process on `data`.
void renderTrampoline(float* left, float* right, unsigned frames, void* data);
