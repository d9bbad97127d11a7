// The patch's MIDI end to end against a real JACK server (the dummy driver in CI): a
// destination that appears while the app runs, a touch note's note-on, and its note-off after
// the note's length counted in 1 ms firings of the virtual-time run loop.

#include "PatchFixture.h"

#include "tests/support/JackMidiSink.h"
#include "tests/support/JackRequirement.h"

#include "audio/ZQAudioData.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "sequencer/ZQMakeNote.h"
#include "sequencer/ZQPatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unistd.h>

using platform::Clock;
using platform::RunLoop;

namespace {

TEST(PatchOnJack, NoteOnThenNoteOffAfterItsLengthAtADestinationFoundByRescan) {
    if (!jackServerRunning()) {
        return withoutJack("no JACK server (scripts/jack-dummy.sh start)");
    }
    Clock::enableVirtual();
    RunLoop::main().reset();

    MidiOutput midi(MidiOutput::Mode::Jack);
    ASSERT_TRUE(midi.isAvailable());
    // The destination comes after the endpoint manager, as a synth started later would.
    auto sink = JackMidiSink::open("patch-test-synth-" + std::to_string(::getpid()));
    ASSERT_TRUE(sink);
    RunLoop::main().advanceBy(1.0); // the rescan timer
    auto names = midi.destinationNames();
    ASSERT_NE(std::find(names.begin(), names.end(), sink->portName()), names.end());
    ASSERT_TRUE(sink->waitUntilConnected()); // in the JACK graph, before the first note

    ZQAudioData audio;
    EditorStandIn editor;
    editor.row = {4, 7, 2, 9, 0, 11, 6, 1, 8, 3, 10, 5};
    FrameStandIn frame;
    ZQPatch patch;
    patch.setAudioData(&audio);
    patch.setSeqController(&editor);
    patch.setSeqAr(editor.getCurrentSeqArray());
    patch.setMidi(&midi);
    patch.setIsMidiOn(true);
    patch._ofController = &frame;

    patch.triggerNoteInTouchMode();
    ASSERT_EQ(frame.notes.size(), 1u);
    const ReportedNote played = frame.notes[0];
    const auto velocity = static_cast<unsigned char>(played.amplitude * 127.0f);
    EXPECT_EQ(sink->next(),
              (JackMidiSink::Message{0x90, static_cast<unsigned char>(played.note), velocity}));

    // The note waits dur firings and ends at the next one.
    const int dur = patch.makeNote()->currentNote()->dur;
    EXPECT_EQ(dur, static_cast<int>(played.lengthSeconds * 1000.0f));
    RunLoop::main().advanceBy(dur * 0.001);
    EXPECT_TRUE(sink->next(0.2).empty());
    RunLoop::main().advanceBy(0.001);
    EXPECT_EQ(sink->next(),
              (JackMidiSink::Message{0x80, static_cast<unsigned char>(played.note), 0x00}));
    RunLoop::main().reset();
}

} // namespace
