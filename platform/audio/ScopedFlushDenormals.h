#pragma once

namespace platform {

// Flush-to-zero and denormals-are-zero for the life of the object, on the calling thread;
// the thread's previous float mode comes back when it ends. Decaying reverb and delay tails
// then never fall into slow denormal arithmetic, and every render (device thread, paced
// thread or lockstep on the main thread) computes the same floats.
class ScopedFlushDenormals {
public:
    ScopedFlushDenormals() noexcept;
    ~ScopedFlushDenormals();
    ScopedFlushDenormals(const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator=(const ScopedFlushDenormals&) = delete;

private:
    unsigned saved_ = 0;
};

} // namespace platform
