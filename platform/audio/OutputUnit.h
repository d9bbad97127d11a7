#pragma once

namespace platform {

// One running output stream: created and started by OutputAudio::startOutputAudio, stopped
// and destroyed by stopOutputAudio. Every start makes a new one.
class OutputUnit {
public:
    virtual ~OutputUnit() = default;

    // Starts pulling frames. False when the stream could not be started; failure() then says
    // why, and the unit stays silent.
    virtual bool start() = 0;
    virtual const char* failure() const { return ""; }
    // Ends the pulls; when it returns, no render call is running or will run.
    virtual void stop() = 0;
    // Lockstep units only: renders `frames` frames on the calling thread now.
    virtual unsigned renderLockstep(unsigned /*frames*/) { return 0; }
};

} // namespace platform

namespace platform {

// Pulls `frames` frames from renderFunction into the two buffers (silence when none is set),
// with denormals flushed for the call, passes them through the output's peak limiter and
// counts them. Every unit renders through this, on its render thread.
void renderInto(float* left, float* right, unsigned frames);

} // namespace platform
