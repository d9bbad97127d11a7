/*
 * Checks the note wheel's pure rules: the strict drop test around a slot centre, the tag-to-row
 * mapping, the twelve note names and the seeded shuffles that fill a row. The shuffle test
 * switches the clock to virtual time first, so two fills in the same run see the same second and
 * must come out equal.
 */
#include "app/NoteWheelRules.h"
#include "platform/foundation/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <vector>

namespace {

TEST(NoteWheelRules, DropAreaIsStrictAtHalfTheSize) {
    struct Case {
        double x, y;
        bool inside;
    };
    // A 40 x 20 slot centred at (100, 50).
    const Case cases[] = {
        {100.0, 50.0, true},   {119.999, 50.0, true}, {120.0, 50.0, false}, {80.0, 50.0, false},
        {100.0, 59.999, true}, {100.0, 60.0, false},  {100.0, 40.0, false}, {130.0, 70.0, false},
    };
    // Half-width 20 and half-height 10 mean x must lie strictly between 80 and 120 and y strictly
    // between 40 and 60, so both edges of each axis fail.
    for (const Case& c : cases) {
        EXPECT_EQ(notewheel::insideDropArea(c.x, c.y, 100.0, 50.0, 40.0, 20.0), c.inside)
            << "at (" << c.x << ", " << c.y << ")";
    }
}

TEST(NoteWheelRules, RowEntryIsTagMinus100AndNeverNegative) {
    EXPECT_EQ(notewheel::rowEntryForTag(100), 0);
    EXPECT_EQ(notewheel::rowEntryForTag(111), 11);
    EXPECT_EQ(notewheel::rowEntryForTag(99), -1);
    EXPECT_EQ(notewheel::rowEntryForTag(0), -1);
    // The lowest int, spelled this way because 2147483648 does not fit in an int; tag minus 100
    // would overflow here, yet -1 is still expected.
    EXPECT_EQ(notewheel::rowEntryForTag(-2147483647 - 1), -1);
}

TEST(NoteWheelRules, NoteNames) {
    const char* names[] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};
    for (int p = 0; p < 12; ++p) {
        EXPECT_EQ(notewheel::noteName(p), names[p]);
    }
    // Out-of-range pitches on either side get the same placeholder.
    EXPECT_EQ(notewheel::noteName(12), "---");
    EXPECT_EQ(notewheel::noteName(-1), "---");
}

// Sorts a copy and compares it with 0 to count-1, so a duplicate, a gap or an out-of-range value
// all fail.
bool isPermutation(const int* values, int count) {
    std::vector<int> sorted(values, values + count);
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> expected(static_cast<std::size_t>(count));
    std::iota(expected.begin(), expected.end(), 0);
    return sorted == expected;
}

TEST(NoteWheelRules, FillsArePermutationsRepeatedWithinOneSecond) {
    platform::Clock::enableVirtual();
    std::array<std::int32_t, 12> first{};
    std::array<std::int32_t, 12> second{};
    // 99 is outside 0 to 11, so any slot the fill skipped would break the permutation check.
    first.fill(99);
    notewheel::randomRow(first.data());
    notewheel::randomRow(second.data());
    EXPECT_TRUE(isPermutation(first.data(), 12));
    EXPECT_EQ(first, second) << "same calendar second, same row";

    for (int count : {1, 5, 12}) {
        std::vector<int> a(static_cast<std::size_t>(count), 42);
        // Different starting contents (42 and -7) show that the result ignores what was in the
        // buffer.
        std::vector<int> b(static_cast<std::size_t>(count), -7);
        notewheel::randomPermutation(a.data(), count);
        notewheel::randomPermutation(b.data(), count);
        EXPECT_TRUE(isPermutation(a.data(), count)) << count;
        EXPECT_EQ(a, b) << count;
    }
    // Nothing to write: it only seeds.
    int untouched = 5;
    // A zero or negative count must leave the pointed-to value alone.
    notewheel::randomPermutation(&untouched, 0);
    notewheel::randomPermutation(&untouched, -3);
    EXPECT_EQ(untouched, 5);
}

} // namespace
