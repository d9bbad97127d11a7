// One client's notice of a lost JACK server, shared with every client of the process opened
// on that server, and with none opened after it.

#include "platform/jack/JackServerLoss.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

using platform::JackServerLoss;

// Counts the calls a watch makes.
void count(void* calls) {
    static_cast<std::atomic<int>*>(calls)->fetch_add(1);
}

TEST(JackServerLoss, ALossHeardByOneClientCountsForEveryClientOfThatServerAndNoLaterOne) {
    const std::uint64_t audio = JackServerLoss::generation(); // two clients of one server
    const std::uint64_t midi = JackServerLoss::generation();
    EXPECT_FALSE(JackServerLoss::lost(audio));
    std::atomic<int> audioTold{0};
    JackServerLoss::Watch watch(audio, &count, &audioTold);

    JackServerLoss::report(midi); // only the MIDI client heard
    EXPECT_TRUE(JackServerLoss::lost(audio));
    EXPECT_TRUE(JackServerLoss::lost(midi));
    EXPECT_EQ(audioTold.load(), 1) << "the audio client was not told of the MIDI client's notice";

    // The server comes back: a client opened now is of its new life, and a late notice from
    // the old one, or a second one, touches neither it nor the watch.
    const std::uint64_t reopened = JackServerLoss::generation();
    EXPECT_FALSE(JackServerLoss::lost(reopened));
    JackServerLoss::report(audio);
    EXPECT_FALSE(JackServerLoss::lost(reopened));
    EXPECT_EQ(audioTold.load(), 1);
}

TEST(JackServerLoss, AWatchIsToldAtOnceOfAnEarlierLossAndNeverAfterItIsGone) {
    const std::uint64_t before = JackServerLoss::generation();
    JackServerLoss::report(before);
    std::atomic<int> late{0};
    JackServerLoss::Watch lateWatch(before, &count, &late);
    EXPECT_EQ(late.load(), 1) << "a watch made after the loss was not told";

    const std::uint64_t now = JackServerLoss::generation();
    std::atomic<int> gone{0};
    std::make_unique<JackServerLoss::Watch>(now, &count, &gone).reset();
    JackServerLoss::report(now);
    EXPECT_EQ(gone.load(), 0) << "a watch that was gone was told";
}

// A notice on a JACK thread while the client's watch goes on the main thread: once the watch
// is gone, nothing calls into what it pointed at (ThreadSanitizer checks the rest).
TEST(JackServerLoss, AWatchGoingWhileALossIsReportedIsNeverCalledAfterward) {
    for (int round = 0; round < 200; ++round) {
        const std::uint64_t g = JackServerLoss::generation();
        auto calls = std::make_unique<std::atomic<int>>(0);
        auto watch = std::make_unique<JackServerLoss::Watch>(g, &count, calls.get());
        std::thread notice([g] { JackServerLoss::report(g); });
        watch.reset();
        const int seen = calls->load();
        EXPECT_LE(seen, 1);
        calls.reset(); // freed: a call from here on would touch freed memory
        notice.join();
    }
}

} // namespace
