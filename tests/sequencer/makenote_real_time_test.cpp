// The note-off scheduler on the real-time run loop while every turn is held as long as a
// heavy frame holds it: the 1 ms timer then fires only once a turn, and a note must still end
// when its length has passed, neither early nor a pile of turns late.

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "sequencer/ZQMakeNote.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <vector>

using platform::Clock;
using platform::RunLoop;
using platform::Timer;

namespace {

// Busy, as a frame's update and software draw are.
void holdFor(double seconds) {
    const double until = Clock::now() + seconds;
    while (Clock::now() < until) {
    }
}

class EndTimes : public ZQMakeNoteDelegate {
public:
    void makeNoteReceive(ZQMakeNote* /*sender*/, int noteNum, int /*vel*/, float /*dur*/) override {
        ended.emplace(noteNum, Clock::now());
    }
    std::map<int, double> ended; // note number -> clock seconds of its note-off
};

enum class InTurn { AtStart, AtEnd };

struct Case {
    int ms;
    InTurn when;
};

// The longest turn that overlaps [from, to]; turn i runs from turnStarts[i] to the next.
double longestTurnWithin(const std::vector<double>& turnStarts, double from, double to) {
    double longest = 0.0;
    for (std::size_t i = 0; i + 1 < turnStarts.size(); ++i) {
        if (turnStarts[i + 1] >= from && turnStarts[i] <= to) {
            longest = std::max(longest, turnStarts[i + 1] - turnStarts[i]);
        }
    }
    return longest;
}

TEST(NoteOffSchedulerInRealTime, NotesEndWhenTheirLengthHasPassedThoughEveryTurnIsHeld) {
    ASSERT_FALSE(Clock::isVirtual());
    RunLoop& loop = RunLoop::main();
    loop.reset();

    const std::vector<Case> cases = {
        {5, InTurn::AtStart},    {50, InTurn::AtStart},   {250, InTurn::AtStart},
        {1000, InTurn::AtStart}, {3000, InTurn::AtStart}, {5, InTurn::AtEnd},
        {50, InTurn::AtEnd},     {250, InTurn::AtEnd},    {1000, InTurn::AtEnd},
        {3000, InTurn::AtEnd},
    };
    auto noteOf = [](std::size_t i) { return 40 + static_cast<int>(i); };

    ZQMakeNote scheduler;
    EndTimes delegate;
    scheduler.setDelegate(&delegate);

    std::vector<double> scheduledAt(cases.size(), 0.0);
    auto schedule = [&](InTurn when) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            if (cases[i].when == when) {
                scheduledAt[i] = Clock::now();
                scheduler.makeNote(noteOf(i), 0, static_cast<float>(cases[i].ms) / 1000.0f);
            }
        }
    };

    // The test turns the loop; every turn, back to back, is held once for 20 to 40 ms.
    constexpr std::array<double, 5> kHolds = {0.020, 0.033, 0.040, 0.026, 0.037};
    std::vector<double> turnStarts;
    bool heldThisTurn = false;
    std::size_t holds = 0;
    // Due whenever the loop looks, so that the first look of every turn holds it.
    auto heavyFrame = loop.scheduleTimer(0.0001, true, [&](Timer&) {
        if (heldThisTurn) {
            return;
        }
        heldThisTurn = true;
        const std::size_t hold = holds++;
        if (hold == 3) {
            schedule(InTurn::AtStart);
        }
        holdFor(kHolds[hold % kHolds.size()]);
        if (hold == 6) {
            schedule(InTurn::AtEnd);
        }
    });

    const double giveUp = Clock::now() + 30.0;
    while (delegate.ended.size() < cases.size() && Clock::now() < giveUp) {
        turnStarts.push_back(Clock::now());
        heldThisTurn = false;
        loop.runOnce(0.1);
    }
    turnStarts.push_back(Clock::now()); // closes the last turn
    heavyFrame->invalidate();
    loop.reset();

    ASSERT_GE(turnStarts.size(), 2u);
    EXPECT_GE(longestTurnWithin(turnStarts, turnStarts.front(), turnStarts.back()), 0.020);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message()
                     << c.ms << " ms scheduled at the "
                     << (c.when == InTurn::AtStart ? "start" : "end") << " of a held turn");
        auto end = delegate.ended.find(noteOf(i));
        if (end == delegate.ended.end()) {
            ADD_FAILURE() << "no note-off within 30 s";
            continue;
        }
        const double soundedMs = (end->second - scheduledAt[i]) * 1000.0;
        const double turnMs = longestTurnWithin(turnStarts, scheduledAt[i], end->second) * 1000.0;
        EXPECT_GE(soundedMs, c.ms);
        EXPECT_LE(soundedMs, c.ms + turnMs + 5.0) << "longest turn " << turnMs << " ms";
    }
}

} // namespace
