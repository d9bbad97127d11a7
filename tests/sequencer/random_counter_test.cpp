/*
 * Tests LogicRandom's bound clamping and its use of the process-wide random() generator, and
 * Counter2's three walking modes. A pick is checked against raw random() values drawn after the
 * same seed, which works because each pick draws exactly one value and construction reseeds from
 * the calendar second. For Counter2 the tests cover where each mode starts, how it wraps or turns
 * at the ends, and how setMode and reset carry on from the current value.
 */
#include "platform/foundation/Clock.h"
#include "sequencer/Counter2.h"
#include "sequencer/LogicRandom.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

TEST(LogicRandom, ClampsItsBounds) {
    struct Case {
        int a, b, min, max;
    };
    // A negative minimum becomes 0 and a maximum above 10000000 is cut down to it; bounds already
    // in range are kept.
    for (Case c : {Case{-3, 5, 0, 5}, Case{0, 5, 0, 5}, Case{2, 20000000, 2, 10000000},
                   Case{8, 30, 8, 30}, Case{2, 10000000, 2, 10000000}}) {
        LogicRandom r(c.a, c.b);
        EXPECT_EQ(r.min, c.min) << c.a;
        EXPECT_EQ(r.max, c.max) << c.b;
    }
}

TEST(LogicRandom, EachPickTakesExactlyOneGeneratorValue) {
    LogicRandom range(8, 30);
    // The first 50 draws after seed 4321 are recorded and the seed is set again, so each pick can
    // be checked against one raw value: 8 + r % 23, as 30 - 8 + 1 = 23.
    srandom(4321);
    std::vector<long> raw;
    for (int i = 0; i < 50; ++i) {
        raw.push_back(random());
    }
    srandom(4321);
    for (long r : raw) {
        EXPECT_EQ(range.pick(), 8 + static_cast<int>(r % 23));
    }
}

TEST(LogicRandom, ConstructionReseedsWithTheCalendarSecond) {
    // Under virtual time the calendar second does not move, so every construction here seeds the
    // generator with the same value.
    platform::Clock::enableVirtual();
    LogicRandom first(0, 1000000);
    int a = first.pick();
    int b = first.pick();
    LogicRandom second(0, 1000000); // same second: the sequence restarts
    EXPECT_EQ(second.pick(), a);
    EXPECT_EQ(first.pick(), b); // one shared generator, seeded by the last construction

    // Seeding by hand the way construction does predicts the first pick of third: r % 1000001 for
    // the range 0..1000000.
    srandom(static_cast<unsigned>(platform::Clock::calendarSeconds()));
    long r = random();
    LogicRandom third(0, 1000000);
    EXPECT_EQ(third.pick(), static_cast<int>(r % 1000001));
}

TEST(LogicRandom, InvertedRangeStillDrawsOnceAndGivesItsMinimum) {
    LogicRandom range(5, 3);
    srandom(1);
    // The comma operator keeps the second draw after seed 1, so random() returns it after one pick
    // only if the pick used exactly one value, even with 5 > 3.
    long expectedNext = (random(), random());
    srandom(1);
    EXPECT_EQ(range.pick(), 5);
    EXPECT_EQ(random(), expectedNext);
}

// Collects the next `steps` values of the counter, in order.
std::vector<int> walk(Counter2& c, int steps) {
    std::vector<int> out;
    for (int i = 0; i < steps; ++i) {
        out.push_back(c.next());
    }
    return out;
}

TEST(Counter2, ModesFromTheConstructor) {
    struct Case {
        int given, mode, value;
    };
    // The mode is clamped to 0..2. Mode 1 starts its value at max + 1, so its first next() gives
    // 11; the other modes start at -1 and give 0 first.
    for (Case c :
         {Case{-1, 0, -1}, Case{0, 0, -1}, Case{1, 1, 12}, Case{2, 2, -1}, Case{7, 2, -1}}) {
        Counter2 counter(c.given, 0, 11);
        EXPECT_EQ(counter.mode, c.mode) << c.given;
        EXPECT_EQ(counter.value, c.value) << c.given;
        EXPECT_EQ(counter.step, 1) << c.given;
    }
}

TEST(Counter2, Walks) {
    Counter2 up(0, 0, 11);
    EXPECT_EQ(walk(up, 13), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0}));

    Counter2 down(1, 0, 11);
    EXPECT_EQ(walk(down, 13), (std::vector<int>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 11}));

    Counter2 both(2, 0, 11);
    std::vector<int> expected;
    for (int i = 0; i <= 11; ++i) {
        expected.push_back(i);
    }
    for (int i = 10; i >= 0; --i) {
        expected.push_back(i);
    }
    // After turning at 0 the walk climbs again: 1, 2.
    expected.push_back(1);
    expected.push_back(2);
    EXPECT_EQ(walk(both, 25), expected); // a period of 22 steps, each end once per turn
}

TEST(Counter2, ModeChangesGoOnFromTheCurrentIndex) {
    Counter2 c(0, 0, 11);
    walk(c, 12); // at 11
    // The counter is at 11 with step +1, and mode 2 turns at the top end, so 10 comes next.
    c.setMode(2);
    EXPECT_EQ(c.next(), 10);

    Counter2 d(2, 0, 11);
    walk(d, 12); // at 11, step still +1
    // Mode 0 wraps from 11 to 0 instead of turning.
    d.setMode(0);
    EXPECT_EQ(d.next(), 0);

    Counter2 e(2, 0, 11);
    walk(e, 5); // 0..4, going up
    e.setMode(2);
    EXPECT_EQ(e.next(), 5);

    Counter2 f(1, 0, 11);
    walk(f, 3); // 11, 10, 9: step -1
    f.setMode(2);
    EXPECT_EQ(walk(f, 3), (std::vector<int>{8, 7, 6}));

    Counter2 g(0, 0, 11);
    // Out-of-range modes are clamped: 9 becomes 2 and -4 becomes 0.
    g.setMode(9);
    EXPECT_EQ(g.mode, 2);
    g.setMode(-4);
    EXPECT_EQ(g.mode, 0);
}

TEST(Counter2, ResetStartsOverFromTheEnd) {
    Counter2 c(2, 0, 11);
    walk(c, 15); // 0..11, 10, 9, 8: downward
    // After reset, mode 2 climbs from 0 again, even though it was heading down.
    c.reset();
    EXPECT_EQ(walk(c, 3), (std::vector<int>{0, 1, 2}));

    Counter2 d(1, 0, 11);
    walk(d, 4);
    // In mode 1, reset puts the value back above the top, so 11 comes next.
    d.reset();
    EXPECT_EQ(d.next(), 11);

    // A value beyond the range wraps at once in mode 0.
    Counter2 e(0, 0, 11);
    e.value = 12;
    EXPECT_EQ(e.next(), 0);
}

} // namespace
