#pragma once

#include <atomic>
#include <cstdint>
#include <string>

struct _jack_client;

// A JACK client of the soak's own that counts the server's xruns. The server must run
// already; nothing here starts one.
class XrunCounter {
public:
    XrunCounter();
    ~XrunCounter();
    XrunCounter(const XrunCounter&) = delete;
    XrunCounter& operator=(const XrunCounter&) = delete;

    bool connected() const { return client_ != nullptr; }
    const std::string& error() const { return error_; }
    std::uint64_t xruns() const { return xruns_.load(std::memory_order_relaxed); }
    // The server's buffer period in seconds (0 when not connected).
    double periodSeconds() const;

private:
    static int onXrun(void* self);

    _jack_client* client_ = nullptr;
    std::atomic<std::uint64_t> xruns_{0};
    std::string error_;
};
