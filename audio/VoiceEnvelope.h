#pragma once

#include <stk/ADSR.h>

// A voice's envelope: STK's ADSR, with its present value in view so that a voice can render
// a stretch where the envelope holds still (sustain, idle) without ticking it frame by frame.
class VoiceEnvelope : public stk::ADSR {
public:
    // What tick() returns while the state is SUSTAIN or IDLE.
    double value() const noexcept { return value_; }
    bool holdsStill() const noexcept { return state_ == SUSTAIN || state_ == IDLE; }
};
