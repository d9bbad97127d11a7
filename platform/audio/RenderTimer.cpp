#include "platform/audio/RenderTimer.h"

#include "platform/audio/RenderSummary.h"
#include "platform/foundation/Log.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <time.h>

namespace platform {

namespace {

// 10 us buckets up to 50 ms, then one bucket for everything longer (the maximum is exact).
constexpr std::int64_t kBucketNanoseconds = 10000;
constexpr std::size_t kBuckets = 5000;

struct Counters {
    std::array<std::atomic<std::uint64_t>, kBuckets + 1> histogram{};
    std::atomic<std::uint64_t> calls{0};
    std::atomic<std::int64_t> maxNanoseconds{0};
    // The latest call's frames (high half) and rate (low half), stored as one so that a read
    // never pairs one call's frames with another's rate.
    std::atomic<std::uint64_t> lastBuffer{0};
};

constexpr std::uint64_t buffer(unsigned frames, unsigned rate) {
    return std::uint64_t{frames} << 32 | rate;
}

Counters& counters() {
    static Counters c;
    return c;
}

std::int64_t monotonicNanoseconds() noexcept {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The summary line at exit, once something was timed.
struct ExitReport {
    ExitReport() { counters(); } // built first, so still alive when this runs
    ~ExitReport() {
        const RenderTimer::Figures f = RenderTimer::read();
        if (f.calls == 0) {
            return;
        }
        log("%s", renderSummaryLine(f).c_str());
    }
};
const ExitReport exitReport;

} // namespace

RenderTimer::Scope::Scope(unsigned frames, unsigned rate) noexcept
    : frames_(frames), rate_(rate), start_(monotonicNanoseconds()) {}

RenderTimer::Scope::~Scope() {
    record(monotonicNanoseconds() - start_, frames_, rate_);
}

void RenderTimer::record(std::int64_t nanoseconds, unsigned frames, unsigned rate) noexcept {
    Counters& c = counters();
    const std::int64_t ns = std::max<std::int64_t>(nanoseconds, 0);
    const auto bucket =
        std::min<std::size_t>(static_cast<std::size_t>(ns / kBucketNanoseconds), kBuckets);
    c.histogram[bucket].fetch_add(1, std::memory_order_relaxed);
    c.calls.fetch_add(1, std::memory_order_relaxed);
    c.lastBuffer.store(buffer(frames, rate), std::memory_order_relaxed);
    std::int64_t seen = c.maxNanoseconds.load(std::memory_order_relaxed);
    while (ns > seen &&
           !c.maxNanoseconds.compare_exchange_weak(seen, ns, std::memory_order_relaxed)) {
    }
}

RenderTimer::Figures RenderTimer::read() {
    Counters& c = counters();
    Figures f;
    std::array<std::uint64_t, kBuckets + 1> histogram{};
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < histogram.size(); ++i) {
        histogram[i] = c.histogram[i].load(std::memory_order_relaxed);
        total += histogram[i];
    }
    f.calls = total;
    f.maxSeconds = static_cast<double>(c.maxNanoseconds.load(std::memory_order_relaxed)) * 1e-9;
    const std::uint64_t last = c.lastBuffer.load(std::memory_order_relaxed);
    f.frames = static_cast<unsigned>(last >> 32);
    f.rate = static_cast<unsigned>(last & 0xffffffffu);
    f.periodSeconds = f.rate > 0 ? static_cast<double>(f.frames) / f.rate : 0.0;
    if (total == 0) {
        return f;
    }
    // The smallest bucket bound with at least 99.9 % of the calls at or below it.
    const std::uint64_t wanted = total - total / 1000;
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < histogram.size(); ++i) {
        seen += histogram[i];
        if (seen >= wanted) {
            const double bound = static_cast<double>((i + 1) * kBucketNanoseconds) * 1e-9;
            f.p999Seconds = std::min(bound, f.maxSeconds);
            break;
        }
    }
    return f;
}

void RenderTimer::reset() {
    Counters& c = counters();
    for (auto& b : c.histogram) {
        b.store(0, std::memory_order_relaxed);
    }
    c.calls.store(0, std::memory_order_relaxed);
    c.maxNanoseconds.store(0, std::memory_order_relaxed);
    c.lastBuffer.store(0, std::memory_order_relaxed);
}

} // namespace platform
