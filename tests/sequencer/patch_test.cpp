// The patch against a scripted random(): every value the C library's generator hands out in
// this binary comes from the script (or, once it runs dry, from a fixed sequence), so each
// test states which draws a step or a note takes and in what order.

#include "PatchFixture.h"
#include "TinySampleBank.h"

#include "audio/ZQAudioData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "sequencer/Counter2.h"
#include "sequencer/LogicRandom.h"
#include "sequencer/ZQMakeNote.h"
#include "sequencer/ZQPatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace scripted {
std::deque<long> values;
long draws = 0;
long seeds = 0;
std::uint64_t state = 1;
} // namespace scripted

extern "C" long random() noexcept {
    ++scripted::draws;
    if (!scripted::values.empty()) {
        long v = scripted::values.front();
        scripted::values.pop_front();
        return v;
    }
    scripted::state = scripted::state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<long>(scripted::state >> 33);
}

extern "C" void srandom(unsigned) noexcept {
    ++scripted::seeds;
}

namespace {

using platform::Clock;
using platform::NotificationCenter;
using platform::RunLoop;

void script(std::initializer_list<long> values) {
    scripted::values.insert(scripted::values.end(), values);
}

// The generator values that make a range of the patch yield v.
long yields(int v, int min) {
    return v - min;
}

struct NoteOn {
    int note;
    float duration;
    float amplitude;
};

class Patch : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Clock::enableVirtual();
        bankDir = writeTinySampleBank();
        platform::Bundle::main().setResourceDirectory(bankDir);
        audio = new ZQAudioData();
        audio->sampler->loadAllSamples();
    }
    static void TearDownTestSuite() {
        delete audio;
        audio = nullptr;
        std::filesystem::remove_all(bankDir);
    }

    void SetUp() override {
        ASSERT_EQ(audio->sampler->loadedVoiceCount(), 84);
        frame.notes.clear();
        frame.steps.clear();
        editor = EditorStandIn();
        midi.messages.clear();
        RunLoop::main().reset();
        NotificationCenter::defaultCenter().reset();
        render(); // takes note-ons an earlier test left waiting
        scripted::values.clear();
        scripted::state = 1; // unscripted draws as in a process of the test's own
        patch = std::make_unique<ZQPatch>();
        patch->setAudioData(audio);
        patch->setSeqController(&editor);
        patch->setSeqAr(editor.getCurrentSeqArray());
        patch->setMidi(&midi);
        patch->_ofController = &frame;
        patch->setBasicTempo(1200.0f);
        scripted::draws = 0;
        armProbes();
    }
    void TearDown() override {
        patch.reset();
        RunLoop::main().reset();
    }

    static void render() {
        float left = 0.0f;
        float right = 0.0f;
        audio->process(&left, &right, 1);
    }

    // Marks every voice and target, so that what the patch sets afterwards shows.
    static void armProbes() {
        render();
        for (auto& v : audio->sampler->voices) {
            v.amplitude = -1.0f;
        }
        audio->setFeedbackL(-1.0f);
        audio->setFeedbackR(-1.0f);
        audio->setMixL(-1.0f);
        audio->setMixR(-1.0f);
    }

    // The note-ons that reached the sampler since armProbes, by note number.
    static std::vector<NoteOn> samplerNoteOns() {
        render();
        std::vector<NoteOn> result;
        for (int i = 0; i < ZQSampler::kVoiceCount; ++i) {
            const auto& v = audio->sampler->voices[static_cast<size_t>(i)];
            if (v.amplitude != -1.0f) {
                result.push_back({i + ZQSampler::kFirstNote, v.duration, v.amplitude});
            }
        }
        return result;
    }

    void fillRow(std::initializer_list<int> entries) {
        size_t i = 0;
        for (int e : entries) {
            editor.row[i++] = e;
        }
    }

    // Draws of one note that plays: octave index, velocity, length index, four raw values.
    static void scriptNote(int octIndex, int velocity, int lengthIndex, long r1 = 0, long r2 = 0,
                           long r3 = 0, long r4 = 0) {
        script({yields(octIndex, 0), yields(velocity, 2), yields(lengthIndex, 1), r1, r2, r3, r4});
    }

    // A step due at the next clock call.
    void stepNow() {
        patch->count = patch->speed + 1;
        patch->timerTick(0.0f);
    }

    static ZQAudioData* audio;
    static std::string bankDir;
    std::unique_ptr<ZQPatch> patch;
    FrameStandIn frame;
    EditorStandIn editor;
    RecordingMidi midi;
};

ZQAudioData* Patch::audio = nullptr;
std::string Patch::bankDir;

TEST_F(Patch, StartsAsTheHubExpects) {
    ZQPatch fresh;
    EXPECT_FALSE(fresh.isStart());
    EXPECT_FALSE(fresh.isMidiOn());
    EXPECT_FALSE(fresh.isInBackground());
    EXPECT_EQ(fresh.speed, 1000u);
    EXPECT_EQ(fresh.count, 0u);
    EXPECT_EQ(fresh.delay, 0);
    EXPECT_EQ(fresh.counterForSeq()->mode, 0);
    EXPECT_EQ(fresh.makeNote()->delegate(), &fresh);
    // The basic tempo is the first draw: 800 to 3000 in steps of 100.
    EXPECT_GE(fresh.basicTempo(), 800.0f);
    EXPECT_LE(fresh.basicTempo(), 3000.0f);
    EXPECT_EQ(std::fmod(fresh.basicTempo(), 100.0f), 0.0f);
    EXPECT_EQ(fresh.monoOrPolyRandom()->max, 5);
    EXPECT_EQ(fresh.polyNumRandom()->min, 2);
    EXPECT_EQ(fresh.speedRandom()->max, 22);
    EXPECT_EQ(fresh.durRandom()->max, 9);
    EXPECT_EQ(fresh.velRandom()->min, 2);
    EXPECT_EQ(fresh.octRandom()->max, 9);
    EXPECT_EQ(fresh.phasorRandom()->max, 5);
}

TEST_F(Patch, ClockStepsOnlyOnceTheCountExceedsTheStep) {
    patch->count = 1000;
    patch->timerTick(5.0f);
    EXPECT_TRUE(frame.steps.empty()); // equal is not enough
    EXPECT_EQ(patch->count, 1005u);
    script({yields(12, 1), 0});
    patch->timerTick(16.6667f);
    ASSERT_EQ(frame.steps.size(), 1u);
    EXPECT_EQ(frame.steps[0], 100u);
    EXPECT_EQ(patch->count, 16u); // this call's milliseconds count toward the next step
}

TEST_F(Patch, SixtyFramesASecondStepAtTheSixtyFourthCallThenEverySixtyThird) {
    ZQPatch fresh; // speed 1000, count 0
    FrameStandIn freshFrame;
    fresh._ofController = &freshFrame;
    fresh.setBasicTempo(1000.0f);
    const float frameMs = 1000.0f / 60.0f;
    int call = 0;
    while (freshFrame.steps.empty() && call < 1000) {
        if (call == 63) {
            script({yields(4, 1), 0}); // the step draws index 4: one basic tempo, 1000 ms
        }
        fresh.timerTick(frameMs);
        ++call;
    }
    EXPECT_EQ(call, 64);
    ASSERT_EQ(fresh.speed, 1000u);
    int calls = 0;
    while (freshFrame.steps.size() < 2 && calls < 1000) {
        fresh.timerTick(frameMs);
        ++calls;
    }
    EXPECT_EQ(calls, 63);
}

TEST_F(Patch, ClockSumSaturates) {
    patch->timerTick(std::numeric_limits<float>::infinity());
    EXPECT_EQ(patch->count, std::numeric_limits<std::uint32_t>::max());
    EXPECT_TRUE(frame.steps.empty());
    patch->timerTick(16.0f);
    EXPECT_EQ(frame.steps.size(), 1u);
    EXPECT_EQ(patch->count, 16u);

    patch->timerTick(-1000.0f);
    EXPECT_EQ(patch->count, 0u);
    patch->timerTick(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(patch->count, 0u);
}

TEST_F(Patch, OneNoteStepTakesNineDrawsInOrder) {
    // The worked example: basic tempo 1200, pitch class 4, octave index 3, velocity 10,
    // length index 5, step-length index 12.
    fillRow({4});
    patch->setIsStart(true);
    patch->delay = 250;
    script({yields(12, 1), yields(0, 0)});
    scriptNote(3, 10, 5, 50, 91 + 92, 29, 30);
    stepNow();

    EXPECT_EQ(scripted::draws, 9);
    ASSERT_EQ(frame.notes.size(), 1u);
    const ReportedNote& n = frame.notes[0];
    EXPECT_EQ(n.note, 88);
    EXPECT_FLOAT_EQ(n.amplitude, 0.425f);
    EXPECT_FLOAT_EQ(n.lengthSeconds, 0.6f);
    EXPECT_EQ(n.stepMs, 250.0f); // the step that has just ended
    EXPECT_EQ(frame.steps, (std::vector<unsigned>{100}));
    EXPECT_EQ(patch->speed, 100u);
    EXPECT_EQ(patch->delay, 100);

    EXPECT_FLOAT_EQ(audio->feedbackL.load(), 0.50f);
    EXPECT_FLOAT_EQ(audio->feedbackR.load(), 0.91f);
    EXPECT_FLOAT_EQ(audio->mixL.load(), 0.29f);
    EXPECT_FLOAT_EQ(audio->mixR.load(), 0.0f);

    auto ons = samplerNoteOns();
    ASSERT_EQ(ons.size(), 1u);
    EXPECT_EQ(ons[0].note, 88);
    EXPECT_FLOAT_EQ(ons[0].duration, 0.6f);
    EXPECT_FLOAT_EQ(ons[0].amplitude, 0.425f);

    ASSERT_EQ(editor.flashes.size(), 1u);
    EXPECT_EQ(editor.flashes[0].note, 88);
    EXPECT_EQ(editor.flashes[0].count, 0);
    ASSERT_EQ(patch->makeNote()->noteArray().size(), 1u);
    EXPECT_EQ(patch->makeNote()->noteArray()[0]->dur, 600);
    EXPECT_EQ(patch->makeNote()->noteArray()[0]->vel, 0); // the amplitude truncated
    EXPECT_TRUE(midi.messages.empty());                   // MIDI output is off
}

TEST_F(Patch, ChordOfFourPlaysTheNextFourSlotsWithTheirOwnDraws) {
    fillRow({0, 2, 4, 5, 7});
    patch->setIsStart(true);
    script({yields(8, 1), yields(5, 0), yields(4, 2)});
    scriptNote(4, 20, 4, 10, 11, 12, 13);
    scriptNote(2, 10, 5, 20, 21, 22, 23);
    scriptNote(1, 2, 6, 30, 31, 32, 33);
    scriptNote(0, 4, 7, 40, 41, 42, 43);
    stepNow();

    EXPECT_EQ(scripted::draws, 3 + 4 * 7);
    ASSERT_EQ(frame.notes.size(), 4u);
    EXPECT_EQ(frame.notes[0].note, 60);
    EXPECT_EQ(frame.notes[1].note, 2 + 60 + 12);
    EXPECT_EQ(frame.notes[2].note, 4 + 60 - 24);
    EXPECT_EQ(frame.notes[3].note, 5 + 60 - 12);
    EXPECT_FLOAT_EQ(frame.notes[0].lengthSeconds, 1.2f);
    EXPECT_FLOAT_EQ(frame.notes[3].lengthSeconds, 0.3f);
    EXPECT_FLOAT_EQ(frame.notes[2].amplitude, 0.085f);
    EXPECT_EQ(frame.steps, (std::vector<unsigned>{200})); // drawn and reported once
    EXPECT_EQ(patch->insideCount, 3);
    // The last note's targets stand.
    EXPECT_FLOAT_EQ(audio->feedbackL.load(), 0.40f);
    EXPECT_FLOAT_EQ(audio->mixR.load(), 0.13f);
    EXPECT_EQ(samplerNoteOns().size(), 4u);
    EXPECT_EQ(editor.flashes.size(), 4u);
}

TEST_F(Patch, EmptySlotTakesEveryDrawAndPlaysNothing) {
    fillRow({-1, 7});
    patch->setIsStart(true);
    script({yields(4, 1), 0});
    scriptNote(3, 20, 1, 5, 5, 5, 5);
    stepNow();
    EXPECT_EQ(scripted::draws, 9);
    EXPECT_TRUE(frame.notes.empty());
    EXPECT_TRUE(editor.flashes.empty());
    EXPECT_TRUE(samplerNoteOns().empty());
    EXPECT_EQ(audio->feedbackL.load(), -1.0f);
    EXPECT_TRUE(patch->makeNote()->noteArray().empty());
    EXPECT_EQ(frame.steps.size(), 1u);
    EXPECT_EQ(patch->insideCount, 0);

    patch->triggerNoteInTouchMode();
    EXPECT_EQ(patch->insideCount, 1);
    ASSERT_EQ(frame.notes.size(), 1u);
    EXPECT_EQ(frame.notes[0].note % 12, 7);
}

TEST_F(Patch, RowEntriesOutsideThePitchClassesAreEmptySlots) {
    // A corrupt stored row must not push notes out of the sampler's range.
    fillRow({12, -2, 100, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 11});
    for (int i = 0; i < 5; ++i) {
        long before = scripted::draws;
        patch->triggerNoteInTouchMode();
        EXPECT_EQ(scripted::draws - before, 7);
    }
    EXPECT_TRUE(frame.notes.empty());
    EXPECT_TRUE(editor.flashes.empty());
    EXPECT_TRUE(samplerNoteOns().empty());
    EXPECT_TRUE(patch->makeNote()->noteArray().empty());
    patch->triggerNoteInTouchMode();
    ASSERT_EQ(frame.notes.size(), 1u);
    EXPECT_EQ(frame.notes[0].note % 12, 11);
}

TEST_F(Patch, AfterSlotElevenTheDirectionIsDrawn) {
    struct Case {
        int slot11;
        int phasor;
        int nextSlot;
        int mode;
    };
    for (Case c : {Case{11, 3, 0, 0}, Case{11, 4, 10, 2}, Case{-1, 5, 10, 2}, Case{-1, 0, 0, 0}}) {
        SetUp();
        editor.row = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, c.slot11};
        for (int i = 0; i < 11; ++i) {
            patch->triggerNoteInTouchMode();
        }
        EXPECT_EQ(scripted::draws, 11 * 7);
        scriptNote(4, 10, 4);
        script({yields(c.phasor, 0)});
        patch->triggerNoteInTouchMode();
        EXPECT_EQ(patch->insideCount, 11);
        EXPECT_EQ(scripted::draws, 12 * 7 + 1) << c.slot11;
        EXPECT_EQ(patch->counterForSeq()->mode, c.mode);
        patch->triggerNoteInTouchMode();
        EXPECT_EQ(patch->insideCount, c.nextSlot) << c.phasor;
        TearDown();
    }
}

TEST_F(Patch, BasicTempoIsRedrawnAtTheFiftiethAndHundredthNote) {
    editor.row = {0, -1, 2, -1, 4, 5, -1, 7, 8, 9, -1, 11};
    patch->setIsStart(true);
    int notes = 0;
    // Touch notes, step notes and empty slots all count; debug chords do not.
    auto playOne = [&] {
        if (notes % 3 == 0) {
            patch->triggerNoteInTouchMode();
        } else {
            script({yields(4, 1), 0});
            stepNow();
        }
        ++notes;
    };
    while (notes < 49) {
        playOne();
        if (notes == 20) {
            patch->test();
        }
    }
    EXPECT_EQ(patch->basicTempo(), 1200.0f);
    patch->test();
    if (notes % 3 == 0) {
        script({yields(13, 8)}); // the re-draw comes before the note's own draws
    } else {
        script({yields(4, 1), 0, yields(13, 8)});
    }
    playOne();
    EXPECT_EQ(patch->basicTempo(), 1300.0f);
    while (notes < 99) {
        playOne();
    }
    EXPECT_EQ(patch->basicTempo(), 1300.0f);
    if (notes % 3 == 0) {
        script({yields(30, 8)});
    } else {
        script({yields(4, 1), 0, yields(30, 8)});
    }
    playOne();
    EXPECT_EQ(patch->basicTempo(), 3000.0f);
    EXPECT_EQ(patch->changeSpeedCount, 50u);
}

TEST_F(Patch, NotesAtTheEndsOfTheRange) {
    struct Case {
        int pc;
        int octIndex;
        int note;
    };
    for (Case c : {Case{11, 3, 95}, Case{0, 7, 24}, Case{6, 2, 78}, Case{3, 1, 39}}) {
        SetUp();
        fillRow({c.pc});
        scriptNote(c.octIndex, 10, 4);
        patch->triggerNoteInTouchMode();
        ASSERT_EQ(frame.notes.size(), 1u);
        EXPECT_EQ(frame.notes[0].note, c.note);
        auto ons = samplerNoteOns();
        ASSERT_EQ(ons.size(), 1u);
        EXPECT_EQ(ons[0].note, c.note);
        TearDown();
    }
}

TEST_F(Patch, VelocityDrawsBecomeAmplitudesAndMidiVelocities) {
    StateViewStandIn state;
    patch->setStateView(&state);
    patch->setIsMidiOn(true);
    fillRow({0, 1});
    scriptNote(4, 2, 4);
    patch->triggerNoteInTouchMode();
    scriptNote(4, 20, 4);
    patch->triggerNoteInTouchMode();
    ASSERT_EQ(frame.notes.size(), 2u);
    EXPECT_FLOAT_EQ(frame.notes[0].amplitude, 0.085f);
    EXPECT_FLOAT_EQ(frame.notes[1].amplitude, 0.85f);
    EXPECT_EQ(midi.messages,
              (std::vector<std::vector<unsigned char>>{{0x90, 60, 10}, {0x90, 61, 107}}));
    EXPECT_EQ(state.states, (std::vector<int>{1, 1}));
}

TEST_F(Patch, TempoAndOctaveTables) {
    patch->setBasicTempo(1200.0f);
    const float bt = 1200.0f;
    const std::vector<float> tempo{0,           bt * 4,      bt * 3,      bt + bt, bt,
                                   bt * 0.5f,   bt / 3,      bt * 0.25f,  bt / 6,  bt * 0.125f,
                                   bt * 0.125f, bt * 0.125f, bt / 12,     bt / 14, bt / 12,
                                   bt / 12,     bt / 14,     bt * 0.5f,   bt / 3,  bt * 0.0625f,
                                   bt / 6,      bt * 0.125f, bt * 0.0625f};
    for (int i = 0; i < static_cast<int>(tempo.size()); ++i) {
        EXPECT_EQ(patch->getTempo(i), tempo[static_cast<size_t>(i)]) << i;
    }
    EXPECT_EQ(patch->getTempo(-1), 0.0f);
    EXPECT_EQ(patch->getTempo(23), 0.0f);
    EXPECT_EQ(static_cast<int>(patch->getTempo(13)), 85); // a step of 85 ms
    EXPECT_FLOAT_EQ(patch->getTempo(1) / 1000.0f, 4.8f);

    const std::vector<float> octave{-12, -24, 12, 24, 0, 0, 0, -36, 0, -12};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(ZQPatch::getOct(i), octave[static_cast<size_t>(i)]) << i;
    }
    EXPECT_EQ(ZQPatch::getOct(-1), 0.0f);
    EXPECT_EQ(ZQPatch::getOct(10), 0.0f);
}

TEST_F(Patch, NoteOffFollowsAfterTheLengthInMillisecondFirings) {
    patch->setIsMidiOn(true);
    patch->setBasicTempo(800.0f);
    fillRow({0});
    scriptNote(4, 10, 9); // 800 / 8 = 100 ms
    patch->triggerNoteInTouchMode();
    ASSERT_EQ(midi.messages.size(), 1u);
    RunLoop::main().advanceBy(0.100);
    EXPECT_EQ(midi.messages.size(), 1u); // 100 firings counted; it ends at the 101st
    RunLoop::main().advanceBy(0.001);
    ASSERT_EQ(midi.messages.size(), 2u);
    EXPECT_EQ(midi.messages[1], (std::vector<unsigned char>{0x80, 60, 0}));
}

TEST_F(Patch, SwitchingMidiMidNote) {
    patch->setBasicTempo(800.0f);
    fillRow({0, 1});
    // Began with MIDI on, ends after it was switched off: its note-off goes out at the switch,
    // none at its end.
    patch->setIsMidiOn(true);
    scriptNote(4, 10, 9);
    patch->triggerNoteInTouchMode();
    patch->setIsMidiOn(false);
    RunLoop::main().advanceBy(0.2);
    EXPECT_EQ(midi.messages,
              (std::vector<std::vector<unsigned char>>{{0x90, 60, 53}, {0x80, 60, 0}}));
    // Began with MIDI off, ends after it was switched on: a note-off without a note-on.
    midi.messages.clear();
    scriptNote(4, 10, 9);
    patch->triggerNoteInTouchMode();
    EXPECT_EQ(patch->makeNote()->noteArray().size(), 1u); // scheduled all the same
    patch->setIsMidiOn(true);
    RunLoop::main().advanceBy(0.2);
    EXPECT_EQ(midi.messages, (std::vector<std::vector<unsigned char>>{{0x80, 61, 0}}));
}

// What a synth hears: note-on and note-off messages for the notes of a scenario at 800 ms
// basic tempo; length index 9 is 100 ms (it ends at the 101st firing), 1 is 3200 ms.
using Messages = std::vector<std::vector<unsigned char>>;

struct PendingNote {
    int noteNum;
    int dur;
    int count;
    bool operator==(const PendingNote&) const = default;
};

std::vector<PendingNote> pendingNotes(const ZQPatch& patch) {
    std::vector<PendingNote> notes;
    for (const auto& n : patch.makeNote()->noteArray()) {
        notes.push_back({n->noteNum, n->dur, n->count});
    }
    return notes;
}

TEST_F(Patch, SwitchingMidiOffEndsEveryNoteItBeganAndNothingElse) {
    patch->setBasicTempo(800.0f);
    fillRow({0, 1, 2, 3});
    scriptNote(4, 10, 9); // 60, 100 ms, with MIDI off: never heard
    patch->triggerNoteInTouchMode();
    patch->setIsMidiOn(true);
    scriptNote(4, 10, 9); // 61, 100 ms
    patch->triggerNoteInTouchMode();
    scriptNote(4, 10, 1); // 62, 3200 ms
    patch->triggerNoteInTouchMode();
    RunLoop::main().advanceBy(0.101); // 60 and 61 end; 60's note-off has no note-on
    scriptNote(4, 10, 1);             // 63, 3200 ms
    patch->triggerNoteInTouchMode();
    EXPECT_EQ(
        midi.messages,
        (Messages{{0x90, 61, 53}, {0x90, 62, 53}, {0x80, 60, 0}, {0x80, 61, 0}, {0x90, 63, 53}}));

    const std::vector<PendingNote> before = pendingNotes(*patch);
    EXPECT_EQ(before, (std::vector<PendingNote>{{62, 3200, 101}, {63, 3200, 0}}));
    midi.messages.clear();
    patch->setIsMidiOn(false);
    // The two sounding notes end at once, in the order they began; the list is as it was.
    EXPECT_EQ(midi.messages, (Messages{{0x80, 62, 0}, {0x80, 63, 0}}));
    EXPECT_EQ(pendingNotes(*patch), before);
    EXPECT_FALSE(patch->isMidiOn());

    patch->setIsMidiOn(false); // off again: nothing is owed any more
    RunLoop::main().advanceBy(4.0);
    EXPECT_EQ(midi.messages.size(), 2u);
    EXPECT_TRUE(patch->makeNote()->noteArray().empty()) << "the notes still ran their length";
}

TEST_F(Patch, APatchThatGoesEndsTheNotesStillOwedANoteOff) {
    patch->setBasicTempo(800.0f);
    fillRow({0, 1, 2, 3});
    patch->setIsMidiOn(true);
    scriptNote(4, 10, 9); // 60, 100 ms: ends on its own
    patch->triggerNoteInTouchMode();
    scriptNote(4, 10, 1); // 61, 3200 ms
    patch->triggerNoteInTouchMode();
    RunLoop::main().advanceBy(0.101);
    scriptNote(4, 10, 1); // 62, 3200 ms: ended by switching MIDI off
    patch->triggerNoteInTouchMode();
    patch->setIsMidiOn(false);
    patch->setIsMidiOn(true);
    scriptNote(4, 10, 1); // 63, 3200 ms
    patch->triggerNoteInTouchMode();
    midi.messages.clear();
    patch.reset(); // as at quit: the MIDI manager outlives the patch
    EXPECT_EQ(midi.messages, (Messages{{0x80, 63, 0}}));
}

TEST_F(Patch, StoppedStepsStillDrawAndReportButPlayNothing) {
    fillRow({0, 1, 2});
    script({yields(4, 1), 0, yields(5, 1), 5, yields(3, 2)});
    stepNow();
    stepNow();
    EXPECT_EQ(scripted::draws, 2 + 3); // a step's own draws only, chord size included
    EXPECT_EQ(frame.steps, (std::vector<unsigned>{1200, 600}));
    EXPECT_TRUE(frame.notes.empty());
    EXPECT_EQ(patch->counterForSeq()->value, -1); // the counter has not moved

    patch->setIsStart(true);
    stepNow();
    EXPECT_EQ(patch->insideCount, 0);
}

TEST_F(Patch, StartingAgainBeginsAtSlotZeroInTheCurrentMode) {
    editor.row = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    for (int i = 0; i < 11; ++i) {
        patch->triggerNoteInTouchMode();
    }
    scriptNote(4, 10, 4);
    script({yields(5, 0)}); // back and forth after slot 11
    patch->triggerNoteInTouchMode();
    patch->triggerNoteInTouchMode();
    EXPECT_EQ(patch->insideCount, 10);
    patch->setIsStart(true);
    std::vector<int> slots;
    for (int i = 0; i < 3; ++i) {
        patch->triggerNoteInTouchMode();
        slots.push_back(patch->insideCount);
    }
    EXPECT_EQ(slots, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(patch->counterForSeq()->mode, 2);
}

TEST_F(Patch, BackgroundTimerFeedsEightyThreeMillisecondsAndFlashesNothing) {
    fillRow({0, 1, 2, 3});
    patch->setIsStart(true);
    patch->setIsInBackground(true);
    testing::internal::CaptureStdout();
    patch->startTimer();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "打开备用 timer");
    ASSERT_TRUE(patch->timer());
    EXPECT_TRUE(patch->timer()->isValid());

    // speed 1000: 13 ticks make 1079 ms, so the 14th tick steps.
    script({yields(4, 1), 0});
    RunLoop::main().advanceBy(13 * 0.083);
    EXPECT_TRUE(frame.steps.empty());
    RunLoop::main().advanceBy(0.083);
    EXPECT_EQ(frame.steps.size(), 1u);
    EXPECT_EQ(frame.notes.size(), 1u); // notes, reports and targets go on
    EXPECT_TRUE(editor.flashes.empty());

    // A second start replaces the timer rather than adding a second clock.
    testing::internal::CaptureStdout();
    patch->startTimer();
    testing::internal::GetCapturedStdout();
    std::uint32_t before = patch->count;
    RunLoop::main().advanceBy(0.083);
    EXPECT_EQ(patch->count, before + 83);

    patch->stopTimer();
    EXPECT_FALSE(patch->timer()->isValid());
    before = patch->count;
    RunLoop::main().advanceBy(1.0);
    EXPECT_EQ(patch->count, before);
    patch->stopTimer(); // harmless twice
}

TEST_F(Patch, SeqUpdatedPointsTheRowAtTheEditor) {
    EditorStandIn other;
    other.row[0] = 9;
    NotificationCenter::defaultCenter().post("seqUpdated",
                                             static_cast<const SeqControllerInterface*>(&other));
    EXPECT_EQ(patch->seqAr(), other.getCurrentSeqArray());
    patch.reset();
    // A patch that is gone hears nothing more.
    NotificationCenter::defaultCenter().post("seqUpdated",
                                             static_cast<const SeqControllerInterface*>(&other));
}

TEST_F(Patch, TouchNotesReportTheCurrentStepLength) {
    fillRow({0, 1});
    script({yields(12, 1), 0});
    stepNow(); // stopped: no note, the step becomes 100 ms
    scriptNote(4, 10, 4);
    patch->triggerNoteInTouchMode();
    ASSERT_EQ(frame.notes.size(), 1u);
    EXPECT_EQ(frame.notes[0].stepMs, 100.0f);
}

TEST_F(Patch, DebugChordPlaysThreeNotesWithoutCountingOrReporting) {
    patch->setIsMidiOn(true);
    patch->insideCount = 7;
    script({yields(10, 2), yields(4, 1)});
    patch->test();
    EXPECT_EQ(editor.redraws, 1);
    EXPECT_EQ(editor.row, (std::array<int, 12>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(patch->seqAr(), editor.getCurrentSeqArray());
    EXPECT_EQ(scripted::draws, 2);

    const float amplitude = 0.5f;                                             // 10 / 20, no 0.85
    const auto length = static_cast<float>(static_cast<double>(1.2f) + 0.02); // 1200 ms + 20
    auto ons = samplerNoteOns();
    ASSERT_EQ(ons.size(), 3u);
    // The chord's slot counter belongs to the process, not the patch: chords of other tests in
    // this binary have moved it on. On the row 0..11 the slot is the chord's pitch class.
    const int slot = ons[0].note - 60;
    ASSERT_GE(slot, 0);
    ASSERT_LT(slot, 12);
    const auto base = static_cast<unsigned char>(60 + slot);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ons[i].note, base + 3 * static_cast<int>(i));
        EXPECT_EQ(ons[i].amplitude, amplitude);
        EXPECT_EQ(ons[i].duration, length);
    }
    EXPECT_EQ(midi.messages, (std::vector<std::vector<unsigned char>>{
                                 {0x90, base, 63},
                                 {0x90, static_cast<unsigned char>(base + 3), 63},
                                 {0x90, static_cast<unsigned char>(base + 6), 63}}));
    ASSERT_EQ(editor.flashes.size(), 1u);
    EXPECT_EQ(editor.flashes[0].note, base);
    EXPECT_EQ(editor.flashes[0].count, 7);
    EXPECT_EQ(patch->makeNote()->noteArray().size(), 3u);
    EXPECT_TRUE(frame.notes.empty());
    EXPECT_EQ(audio->feedbackL.load(), -1.0f);
    EXPECT_EQ(patch->changeSpeedCount, 0u);
    EXPECT_EQ(patch->counterForSeq()->value, -1);

    // The next chord takes the next slot of the row.
    script({yields(20, 2), yields(9, 1)});
    patch->testTimerAction();
    const auto next = static_cast<unsigned char>(60 + (slot + 1) % 12 + 6);
    EXPECT_EQ(midi.messages.back(), (std::vector<unsigned char>{0x90, next, 127}));
}

} // namespace
