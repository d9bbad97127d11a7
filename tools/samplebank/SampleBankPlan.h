#pragma once

namespace samplebank {

// What the bank sounds like. The app reads notes 12..95 as "<note>.aif".
constexpr int kFirstNote = 12;
constexpr int kLastNote = 95;
// The notes the patch plays (pitch class + 60 + an octave shift); 12..23 are never played.
constexpr int kFirstPlayedNote = 24;
constexpr unsigned kSampleRate = 44100;
constexpr unsigned kChannels = 2;

// General MIDI program 1, Acoustic Grand Piano: its range covers every note the patch plays
// and its samples carry a real stereo image.
constexpr int kProgram = 0;
constexpr int kVelocity = 90;

// How long a file lasts. The longest note the patch holds is 12 s (its longest note length,
// four times the slowest basic tempo of 3000 ms); a file holds the key down that long, or
// until the note has decayed for good to -60 dB (relative to its loudest 50 ms) if that comes
// first, then the voice's 0.5 s release. Nothing fades while the key is held: the last 0.5 s,
// under the voice's release, fades to silence so the file ends cleanly.
constexpr double kLongestNoteSeconds = 12.0;
constexpr double kDecayLevelDb = -60.0;
constexpr double kLevelWindowSeconds = 0.05;
constexpr double kReleaseSeconds = 0.5;
// Notes the patch never plays keep short files.
constexpr double kUnplayedKeySeconds = 3.0;

// Levels as the render graph hears them: the sum of left and right, after the loader has
// normalised the file's peak (both channels) to 1.0. Measured A-weighted over the first second.
constexpr double kLevelSeconds = 1.0;
// Neighbouring played notes differ by at most this much, and all played notes lie within
// kMaxSpreadDb; the tool aims at kTargetStepDb to leave room for other ways of measuring.
constexpr double kMaxStepDb = 2.0;
constexpr double kMaxSpreadDb = 7.0;
constexpr double kTargetStepDb = 1.5;
constexpr double kTargetSpreadDb = 6.0;
// Left and right correlate at least this much (whole file), so their sum loses little; the
// stereo width is narrowed where a note needs it (or to match a neighbour's level).
constexpr double kMinCorrelation = 0.5;
// A note louder than even a fully narrowed neighbour can follow is widened instead (up to
// this width, its correlation still at the floor or above): a wider image raises its peak
// against its sum, so the loader lowers it.
constexpr double kMaxWidth = 2.0;

// Every file peaks at this level (the player normalises again on load).
constexpr double kPeak = 0.98;

} // namespace samplebank
