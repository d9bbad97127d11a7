/*
 * The note wheel's rules that need no views: a strict drop-area test, the mapping from key tag to
 * row entry, permutation fills drawn with rand() seeded from the calendar second, and the twelve
 * note names.
 */
#include "app/NoteWheelRules.h"

#include "platform/foundation/Clock.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace notewheel {

namespace {

// Two fills within the same second of the clock draw the same numbers.
void seedFromCalendar() {
    std::srand(static_cast<unsigned>(platform::Clock::calendarSeconds()));
}

// Rejection sampling: each entry redraws rand() % count until it differs from every entry placed
// before it, so the result holds each of 0..count-1 exactly once. Later entries take more draws on
// average, because fewer values remain.
template <typename T> void drawPermutation(T* values, int count) {
    for (int i = 0; i < count; ++i) {
        T r;
        bool repeated;
        do {
            r = static_cast<T>(std::rand() % count);
            repeated = false;
            for (int j = 0; j < i; ++j) {
                if (values[j] == r) {
                    repeated = true;
                    break;
                }
            }
        } while (repeated);
        values[i] = r;
    }
}

} // namespace

bool insideDropArea(double pointX, double pointY, double centreX, double centreY, double width,
                    double height) {
    // The test is strict, so a point lying exactly half the width from the centre is outside.
    return std::fabs(pointX - centreX) < width / 2.0 && std::fabs(pointY - centreY) < height / 2.0;
}

std::int32_t rowEntryForTag(int tag) {
    // Wide arithmetic: a tag near the lowest int must not overflow.
    const std::int64_t entry = static_cast<std::int64_t>(tag) - kFirstKeyTag;
    // Example: tag 105 gives 5, and tag 99 gives -1.
    return entry < 0 ? -1 : static_cast<std::int32_t>(entry);
}

void randomRow(std::int32_t* row) {
    seedFromCalendar();
    drawPermutation(row, kSlotCount);
}

void randomPermutation(int* values, int count) {
    seedFromCalendar();
    if (count > 0) {
        drawPermutation(values, count);
    }
}

std::string noteName(int pitchClass) {
    static constexpr std::array<const char*, kSlotCount> kNames{"C",  "C#", "D",  "Eb", "E",  "F",
                                                                "F#", "G",  "Ab", "A",  "Bb", "B"};
    // Negative values and values of 12 or more both map to "---".
    if (pitchClass < 0 || pitchClass >= kSlotCount) {
        return "---";
    }
    return kNames[static_cast<std::size_t>(pitchClass)];
}

} // namespace notewheel
