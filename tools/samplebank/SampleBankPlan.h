#pragma once

namespace samplebank {

// What the bank sounds like. The app reads notes 12..95 as "<note>.aif".
constexpr int kFirstNote = 12;
constexpr int kLastNote = 95;
constexpr unsigned kSampleRate = 44100;
constexpr unsigned kChannels = 2;

// General MIDI program 11, Vibraphone: a clean strike and a smooth natural decay that sits
// well in a slow stream through long delays and a reverb.
constexpr int kProgram = 11;
constexpr int kVelocity = 90;

// The player keeps every sample in memory as double frames (16 bytes a stereo frame), so the
// bank's size is set here: 3.0 s for the lowest note down to 1.2 s for the highest, about
// 2.1 s on average, or about 125 MB loaded. High notes die away sooner, so little is lost.
constexpr double kLowestNoteSeconds = 3.0;
constexpr double kHighestNoteSeconds = 1.2;

// A raised-cosine fade over the end of every sample, so no note stops with a click.
constexpr double kFadeSeconds = 0.2;

// Every file peaks at this level (the player normalises again on load).
constexpr double kPeak = 0.89;

constexpr double noteSeconds(int note) {
    const double t = static_cast<double>(note - kFirstNote) / (kLastNote - kFirstNote);
    return kLowestNoteSeconds + (kHighestNoteSeconds - kLowestNoteSeconds) * t;
}

} // namespace samplebank
