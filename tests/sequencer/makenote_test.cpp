#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "sequencer/MidiNoteMessage.h"
#include "sequencer/ZQMakeNote.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

using platform::Clock;
using platform::RunLoop;

namespace {

struct Ended {
    int note;
    int vel;
    float dur;
    long firing;
    bool operator==(const Ended&) const = default;
};

class RecordingDelegate : public ZQMakeNoteDelegate {
public:
    void makeNoteReceive(ZQMakeNote* sender, int noteNum, int vel, float dur) override {
        EXPECT_EQ(sender, expectedSender);
        ended.push_back({noteNum, vel, dur, *firing});
    }
    ZQMakeNote* expectedSender = nullptr;
    const long* firing = nullptr;
    std::vector<Ended> ended;
};

class NoteOffScheduler : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::enableVirtual();
        RunLoop::main().reset();
        scheduler = std::make_unique<ZQMakeNote>();
        delegate.expectedSender = scheduler.get();
        delegate.firing = &firings;
        scheduler->setDelegate(&delegate);
    }
    void TearDown() override {
        scheduler.reset();
        RunLoop::main().reset();
    }
    // Lets the run loop fire the 1 ms timer n times.
    void fire(int n) {
        for (int i = 0; i < n; ++i) {
            ++firings;
            RunLoop::main().advanceBy(0.001);
        }
    }

    long firings = 0;
    RecordingDelegate delegate;
    std::unique_ptr<ZQMakeNote> scheduler;
};

TEST_F(NoteOffScheduler, NoteEndsAtTheFiringAfterItsLength) {
    scheduler->makeNote(60, 33, 0.25f);
    ASSERT_TRUE(scheduler->currentNote());
    EXPECT_EQ(scheduler->currentNote()->dur, 250);
    EXPECT_EQ(scheduler->currentNote()->vel, 33);
    fire(250);
    EXPECT_TRUE(delegate.ended.empty());
    fire(1);
    // Reported with velocity 0, whatever velocity it was scheduled with.
    EXPECT_EQ(delegate.ended, (std::vector<Ended>{{60, 0, 250.0f, 251}}));
    EXPECT_TRUE(scheduler->noteArray().empty());
}

TEST_F(NoteOffScheduler, LengthBelowAMillisecondEndsAtTheFirstFiring) {
    scheduler->makeNote(61, 1, 0.0004f);
    EXPECT_EQ(scheduler->currentNote()->dur, 0);
    fire(1);
    EXPECT_EQ(delegate.ended, (std::vector<Ended>{{61, 0, 0.0f, 1}}));
}

TEST_F(NoteOffScheduler, SeveralEndingTogetherAreReportedInOrderWithoutSkipping) {
    scheduler->makeNote(70, 0, 0.0f);
    scheduler->makeNote(71, 0, 0.0f);
    scheduler->makeNote(72, 0, 0.005f);
    scheduler->makeNote(73, 0, 0.0f);
    fire(1);
    EXPECT_EQ(delegate.ended, (std::vector<Ended>{{70, 0, 0, 1}, {71, 0, 0, 1}, {73, 0, 0, 1}}));
    ASSERT_EQ(scheduler->noteArray().size(), 1u);
    EXPECT_EQ(scheduler->noteArray()[0]->count, 1); // counted in the same firing
    fire(4);
    EXPECT_EQ(delegate.ended.size(), 3u);
    fire(1);
    EXPECT_EQ(delegate.ended.back(), (Ended{72, 0, 5.0f, 6}));
}

TEST_F(NoteOffScheduler, SixteenOrSeventeenFiringsPerFrame) {
    scheduler->makeNote(60, 0, 0.1f); // ends at the 101st firing
    int frames = 0;
    while (delegate.ended.empty() && frames < 100) {
        RunLoop::main().advanceBy(1.0 / 60.0);
        ++frames;
    }
    EXPECT_EQ(frames, 7); // 6 frames hold 100 firings, the 7th the 101st
}

// Notes scheduled by 60 Hz frames, which fall between the 1 ms deadlines or on one (every
// third frame is 50 ms on): each ends at the (length + 1)-th firing after it was scheduled,
// also late in a run, when the clock and the deadlines are long sums of doubles.
TEST_F(NoteOffScheduler, NotesScheduledByFramesEndAtTheFiringAfterTheirLength) {
    // A second 1 ms timer from the same moment shares the scheduler's deadlines, the same sums,
    // and fires after it on each: it counts the firings the scheduler has had before the
    // current one.
    long before = 0;
    auto counter = RunLoop::main().scheduleTimer(ZQMakeNote::kTimerInterval, true,
                                                 [&](platform::Timer&) { ++before; });
    RunLoop::main().advanceBy(200.0);
    struct Scheduled {
        int ms;
        long firingsBefore;
    };
    std::map<int, Scheduled> scheduled; // by note number
    std::map<int, long> endedAfter;
    class EndCount : public ZQMakeNoteDelegate {
    public:
        explicit EndCount(const long& b, std::map<int, long>& e) : before(b), ended(e) {}
        void makeNoteReceive(ZQMakeNote*, int noteNum, int, float) override {
            ended.emplace(noteNum, before);
        }
        const long& before;
        std::map<int, long>& ended;
    } endCount(before, endedAfter);
    scheduler->setDelegate(&endCount);

    const std::array<int, 7> lengthsMs = {0, 1, 5, 16, 17, 100, 250};
    int frame = 0;
    auto frames = RunLoop::main().scheduleTimer(1.0 / 60.0, true, [&](platform::Timer& timer) {
        if (++frame == 6) {
            timer.invalidate();
        }
        for (std::size_t i = 0; i < lengthsMs.size(); ++i) {
            const int note = frame * 10 + static_cast<int>(i);
            scheduled.emplace(note, Scheduled{lengthsMs[i], before});
            scheduler->makeNote(note, 0, static_cast<float>(lengthsMs[i]) / 1000.0f);
        }
    });
    RunLoop::main().advanceBy(1.0);

    ASSERT_EQ(endedAfter.size(), scheduled.size());
    for (const auto& [note, s] : scheduled) {
        // At its (ms + 1)-th firing the counter has had ms of them since the scheduling.
        EXPECT_EQ(endedAfter[note] - s.firingsBefore, s.ms) << "note " << note;
    }
    counter->invalidate();
}

TEST_F(NoteOffScheduler, WithoutADelegateEndedNotesLeaveSilently) {
    scheduler->setDelegate(nullptr);
    scheduler->makeNote(60, 0, 0.002f);
    fire(3);
    EXPECT_TRUE(scheduler->noteArray().empty());
}

TEST_F(NoteOffScheduler, DestroyedSchedulerStopsItsTimer) {
    scheduler->makeNote(60, 0, 0.002f);
    scheduler.reset();
    fire(5); // would call into freed memory if the timer lived on
    EXPECT_TRUE(delegate.ended.empty());
}

TEST_F(NoteOffScheduler, UnusableLengthsEndAtTheNextFiring) {
    scheduler->makeNote(60, 0, -1.0f);
    scheduler->makeNote(61, 0, std::numeric_limits<float>::quiet_NaN());
    fire(1);
    EXPECT_EQ(delegate.ended.size(), 2u);
}

TEST(MidiNoteMessage, BytesFromNoteAndAmplitude) {
    struct Case {
        float amplitude;
        std::array<unsigned char, 3> bytes;
    };
    for (Case c : {Case{0.0f, {0x80, 0x3C, 0x00}}, Case{0.5f, {0x90, 0x3C, 0x3F}},
                   Case{0.85f, {0x90, 0x3C, 107}}, Case{1.0f, {0x90, 0x3C, 127}},
                   Case{0.085f, {0x90, 0x3C, 10}}, Case{0.0078f, {0x80, 0x3C, 0x00}}}) {
        MidiNoteMessage m = makeMidiNoteMessage(60, c.amplitude);
        EXPECT_EQ(m.bytes, c.bytes) << c.amplitude;
        EXPECT_EQ(m.size(), 3u);
    }
}

} // namespace
