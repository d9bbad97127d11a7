#pragma once

#include <cstdint>
#include <string>

// The note wheel's rules that need no views: where a dropped key lands, what a slot's key
// writes into the row, the random fills and the note names.
namespace notewheel {

inline constexpr int kSlotCount = 12;
inline constexpr int kFirstKeyTag = 100;

// A drop point is inside a slot only when it lies strictly within half the slot's width and
// half its height of the slot's centre.
bool insideDropArea(double pointX, double pointY, double centreX, double centreY, double width,
                    double height);

// The row entry for a slot holding the key with this tag: tag - 100, or -1 when negative.
std::int32_t rowEntryForTag(int tag);

// Seeds rand() with the calendar second, then writes a random permutation of 0..11 into the
// row, drawing each entry with rand() % 12 until it differs from those placed before it.
void randomRow(std::int32_t* row);

// Seeds rand() with the calendar second, then writes a random permutation of 0..count-1 into
// values[0..count-1] the same way. A count of 0 or less only seeds.
void randomPermutation(int* values, int count);

// "C", "C#", ..., "B" for 0..11; "---" for any other value.
std::string noteName(int pitchClass);

} // namespace notewheel
