/*
 * Each double overrides only the calls the patch makes and appends their arguments, in call order,
 * to a public member that a test reads after driving the patch. The editor double also holds a
 * 12-slot row that the patch reads through a raw pointer and replaces in place, counting each
 * replacement.
 */
#pragma once

// Stand-ins for what surrounds the patch: the frame controller, the wheel editor, the MIDI
// endpoint manager and the state view, each recording what the patch tells it.

#include "frame/OfControllerBase.h"
#include "platform/midi/MidiOutput.h"
#include "sequencer/SeqControllerInterface.h"
#include "sequencer/StateViewInterface.h"

#include <array>
#include <cstddef>
#include <vector>

struct ReportedNote {
    int note;
    float amplitude;
    float lengthSeconds;
    float stepMs;
};

class FrameStandIn : public OfControllerBase {
public:
    void noteTriggered(int note, float amplitude, float lengthSeconds, float stepMs) override {
        notes.push_back({note, amplitude, lengthSeconds, stepMs});
    }
    void stepLengthChanged(unsigned int stepMs) override { steps.push_back(stepMs); }

    std::vector<ReportedNote> notes;
    std::vector<unsigned int> steps;
};

struct PointerFlash {
    int note;
    float vel;
    float dur;
    int count;
};

class EditorStandIn : public SeqControllerInterface {
public:
    // Every slot starts at -1 until the patch writes a row.
    EditorStandIn() { row.fill(-1); }
    void setPointerTo(int note, float vel, float dur, int count) override {
        flashes.push_back({note, vel, dur, count});
    }
    int* getCurrentSeqArray() override { return row.data(); }
    // Copies exactly 12 ints, so newRow must point at 12 or more values; redraws counts the calls,
    // not changes.
    void setSeqAndUpdataGraphic(const int* newRow) override {
        for (std::size_t i = 0; i < row.size(); ++i) {
            row[i] = newRow[i];
        }
        ++redraws;
    }

    std::array<int, 12> row;
    std::vector<PointerFlash> flashes;
    int redraws = 0;
};

class RecordingMidi : public MidiOutput {
public:
    RecordingMidi() : MidiOutput(MidiOutput::Mode::None) {}
    // Each message is copied out of the caller's buffer into its own vector, so that buffer need
    // not outlive the call.
    void send(const unsigned char* bytes, std::size_t size) override {
        messages.emplace_back(bytes, bytes + size);
    }
    std::vector<std::vector<unsigned char>> messages;
};

class StateViewStandIn : public StateViewInterface {
public:
    void setState(int state) override { states.push_back(state); }
    std::vector<int> states;
};
