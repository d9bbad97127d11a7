#include "audio/ZQAudioController.h"

#include "platform/foundation/Log.h"

void renderTrampoline(float* left, float* right, unsigned frames, void* data) {
    static_cast<ZQAudioData*>(data)->process(left, right, frames);
}

ZQAudioController::ZQAudioController() {
    setupAudio();
}

ZQAudioController::~ZQAudioController() {
    if (au_) {
        au_->stopOutputAudio();
    }
}

void ZQAudioController::setupAudio() {
    audioData_ = std::make_unique<ZQAudioData>();
    au_ = std::make_unique<platform::OutputAudio>();
    isAuStarting_ = false;
}

void ZQAudioController::auStart() {
    // NO when no output would start (logged): the next activation or start press tries again.
    isAuStarting_ = audioData_ && au_ && au_->startOutputAudio(&renderTrampoline, audioData_.get());
}

void ZQAudioController::auStop() {
    if (au_) {
        au_->stopOutputAudio();
    }
    isAuStarting_ = false;
}

void ZQAudioController::freeInstance() {
    // Stopping is harmless without a unit, and no unit may outlive the graph it renders.
    if (au_) {
        au_->stopOutputAudio();
    }
    audioData_.reset();
    platform::log("AudioController deleted ");
}
