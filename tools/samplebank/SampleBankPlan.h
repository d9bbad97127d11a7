#pragma once

namespace samplebank {

// What the bank sounds like. The app reads notes 12..95 as "<note>.aif".
constexpr int kFirstNote = 12;
constexpr int kLastNote = 95;
constexpr unsigned kSampleRate = 44100;
constexpr unsigned kChannels = 2;

// General MIDI program 1, Acoustic Grand Piano: its range covers every note the patch plays
// (24..95) and its samples carry a real stereo image.
constexpr int kProgram = 0;
constexpr int kVelocity = 90;

// The player keeps every sample in memory as double frames (16 bytes a stereo frame): about
// 13 million frames fit in 200 MB. A held piano note sounds for ten seconds or more at the
// bottom, so the key is let go after this long (the damper's own decay ends the file): 4.6 s
// for the lowest note down to 1.0 s for the highest, which die away sooner anyway.
constexpr double kLowestNoteHeldSeconds = 4.6;
constexpr double kHighestNoteHeldSeconds = 1.0;
// Rendered after the key is let go; the damped decay is far below the cut level by then.
constexpr double kReleaseRenderSeconds = 2.0;

// The file ends where the sound has fallen for good below this level (relative to the note's
// loudest window), with a raised-cosine fade of this length from there.
constexpr double kCutLevelDb = -30.0;
constexpr double kLevelWindowSeconds = 0.05;
constexpr double kFadeSeconds = 0.5;

// Every file peaks at this level (the player normalises again on load).
constexpr double kPeak = 0.89;

constexpr double heldSeconds(int note) {
    const double t = static_cast<double>(note - kFirstNote) / (kLastNote - kFirstNote);
    return kLowestNoteHeldSeconds + (kHighestNoteHeldSeconds - kLowestNoteHeldSeconds) * t;
}

} // namespace samplebank
