/*
 * Drives the generative sequencer from elapsed milliseconds. timerTick adds up time and calls tick
 * once the step length is passed; tick plays one note or a chord through triggerNote and draws the
 * next step length. Each note takes its pitch class from the row in seqAr_, which arrives through
 * the "seqUpdated" notification or test(). It then plays on the sampler and hands the note to
 * ZQMakeNote, whose delegate callback later sends the MIDI note-off. MIDI goes out only while
 * isMidiOn_ is set, and switching it off first sends every owed note-off.
 */
#include "sequencer/ZQPatch.h"

#include "audio/ZQAudioData.h"
#include "frame/OfControllerBase.h"
#include "platform/foundation/RunLoop.h"
#include "platform/midi/MidiOutput.h"
#include "sequencer/Counter2.h"
#include "sequencer/LogicRandom.h"
#include "sequencer/MidiNoteMessage.h"
#include "sequencer/SeqControllerInterface.h"
#include "sequencer/StateViewInterface.h"
#include "sequencer/ZQMakeNote.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

constexpr int kRowLength = 12;
// The background timer's period and the milliseconds it reports per firing are the same 83 ms, so
// the patch's clock keeps pace with real time in the background.
constexpr double kBackgroundInterval = 0.083;
constexpr float kBackgroundMilliseconds = 83.0f;
constexpr unsigned char kNoteOnStatus = 0x90;

// A row may only hold pitch classes and -1; anything else is an empty slot, so no stored
// or restored row can push a note out of the sampler's range.
bool isPitchClass(int entry) {
    return entry >= 0 && entry <= 11;
}

// The slot's entry, or -1 while there is no row.
int rowEntry(const int* row, int slot) {
    if (row == nullptr || slot < 0 || slot >= kRowLength) {
        return -1;
    }
    return row[slot];
}

// The sum in single precision, truncated to uint32 and saturated at both ends.
std::uint32_t addMilliseconds(std::uint32_t count, float ms) {
    float sum = static_cast<float>(count) + ms;
    // Written as !(sum > 0) so that a NaN sum also gives 0, not just a negative or zero one.
    if (!(sum > 0.0f)) {
        return 0;
    }
    // 4294967296 is 2^32; converting a float at or above it to uint32 would overflow, so it
    // saturates instead.
    if (sum >= 4294967296.0f) {
        return std::numeric_limits<std::uint32_t>::max();
    }
    return static_cast<std::uint32_t>(sum);
}

} // namespace

int ZQPatch::testNoteIndex = 0;

ZQPatch::ZQPatch() {
    isInBackground_ = false;
    speed = 1000;
    basicTempoRandom_ = std::make_unique<LogicRandom>(8, 30);
    changeBasicSpeed();
    insideCount = 0;
    monoOrPolyRandom_ = std::make_unique<LogicRandom>(0, 5);
    polyNumRandom_ = std::make_unique<LogicRandom>(2, 5);
    speedRandom_ = std::make_unique<LogicRandom>(1, 22);
    durRandom_ = std::make_unique<LogicRandom>(1, 9);
    velRandom_ = std::make_unique<LogicRandom>(2, 20);
    octRandom_ = std::make_unique<LogicRandom>(0, 9);
    phasorRandom_ = std::make_unique<LogicRandom>(0, 5);
    counterForSeq_ = std::make_unique<Counter2>(0, 0, 11);
    makeNote_ = std::make_unique<ZQMakeNote>();
    makeNote_->setDelegate(this);
    seqUpdatedObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        "seqUpdated", nullptr, [this](const platform::Notification& n) { seqUpdata(n); });
}

ZQPatch::~ZQPatch() {
    // Quitting with MIDI on must not leave notes sounding on a synth. Only the MIDI manager
    // hears of it: the activity view may be gone already.
    stateView_ = nullptr;
    setIsMidiOn(false);
    stopTimer();
    // The centre would otherwise call into a patch that is gone.
    platform::NotificationCenter::defaultCenter().removeObserver(seqUpdatedObserver_);
}

void ZQPatch::timerTick(float ms) {
    // The test is strict and reads count before adding this call's ms. With speed 1000 and 83 ms
    // per call, count reaches 1079 before a step plays, so steps come every 13 calls.
    if (count > speed) {
        tick();
        count = 0;
    }
    count = addMilliseconds(count, ms);
}

void ZQPatch::tick() {
    // The step length's value is drawn first and used after the notes, so that a
    // basic-tempo re-draw made by one of them already applies.
    long r = random();
    if (monoOrPolyRandom_->pick() < 5) {
        triggerNoteInStartMode();
    } else {
        int notes = polyNumRandom_->pick();
        for (int i = 0; i < notes; ++i) {
            triggerNoteInStartMode();
        }
    }
    // Draws the step index directly from r over speedRandom_'s own min..max, so index always lies
    // in that range; random() is never negative, so r % span is too.
    long span = static_cast<long>(speedRandom_->max) - speedRandom_->min + 1;
    int index = speedRandom_->min + static_cast<int>(r % span);
    // getTempo gives 0 for an index outside 1..22, which makes the next step play at the first
    // tick. With basicTempo_ 1200, index 4 gives 1200 ms and index 22 gives 75 ms.
    auto stepMs = static_cast<std::int32_t>(getTempo(index));
    speed = static_cast<std::uint32_t>(stepMs);
    delay = stepMs;
    if (_ofController != nullptr) {
        _ofController->stepLengthChanged(speed);
    }
}

void ZQPatch::triggerNoteInStartMode() {
    if (audioData_ != nullptr && isStart_) {
        triggerNote();
    }
}

void ZQPatch::triggerNoteInTouchMode() {
    triggerNote();
}

void ZQPatch::triggerNote() {
    // Keeps the count in 0..49. The note that finds 49 redraws the basic tempo, so a redraw
    // happens once every 50 notes.
    changeSpeedCount %= 50;
    if (changeSpeedCount == 49) {
        changeBasicSpeed();
    }
    ++changeSpeedCount;

    insideCount = counterForSeq_->next();
    int pc = rowEntry(seqAr_, insideCount);

    // Every note takes all its draws, empty slot or not.
    float octave = getOct(octRandom_->pick());
    int velocity = velRandom_->pick();
    float lengthMs = getTempo(durRandom_->pick());
    long r1 = random();
    long r2 = random();
    long r3 = random();
    long r4 = random();

    if (isPitchClass(pc)) {
        // The octave offset lies between -36 and 24, so pitch class 4 with -12 becomes note 52,
        // and every note falls within 24..95.
        int note = static_cast<int>(static_cast<float>(pc + 60) + octave);
        auto amplitude =
            static_cast<float>(static_cast<double>(static_cast<float>(velocity) / 20.0f) * 0.85);
        float lengthSeconds = lengthMs / 1000.0f;
        if (audioData_ != nullptr) {
            // Feedback lands in 0..0.91 and mix in 0..0.29, in steps of 0.01.
            audioData_->setFeedbackL(static_cast<float>(static_cast<double>(r1 % 92) * 0.01));
            audioData_->setFeedbackR(static_cast<float>(static_cast<double>(r2 % 92) * 0.01));
            audioData_->setMixL(static_cast<float>(static_cast<double>(r3 % 30) * 0.01));
            audioData_->setMixR(static_cast<float>(static_cast<double>(r4 % 30) * 0.01));
            audioData_->sampler->noteOn(note, lengthSeconds, amplitude);
        }
        // Must come before sendNoteOn, which marks the note that makeNote scheduled last.
        makeNote_->makeNote(note, static_cast<int>(amplitude), lengthSeconds);
        sendNoteOn(note, amplitude);
        if (_ofController != nullptr) {
            _ofController->noteTriggered(note, amplitude, lengthSeconds, static_cast<float>(delay));
        }
        // The wheel pointer is left alone in the background.
        if (!isInBackground_ && seqController_ != nullptr) {
            seqController_->setPointerTo(note, amplitude, lengthSeconds, insideCount);
        }
    }

    // Once slot 11 has played, the counter's mode is redrawn: a pick below 4 gives mode 0,
    // anything else mode 2.
    if (insideCount == 11) {
        counterForSeq_->setMode(phasorRandom_->pick() < 4 ? 0 : 2);
    }
}

void ZQPatch::changeBasicSpeed() {
    // A pick of 12 gives a basic tempo of 1200 ms.
    basicTempo_ = static_cast<float>(basicTempoRandom_->pick() * 100);
}

// Step and note lengths as fractions of the basic tempo. With 1200, index 1 gives 4800, 6 gives
// 400, 13 gives about 85.7, and any unlisted index gives 0.
float ZQPatch::getTempo(int index) const {
    const float bt = basicTempo_;
    switch (index) {
    case 1:
        return bt * 4.0f;
    case 2:
        return bt * 3.0f;
    case 3:
        return bt + bt;
    case 4:
        return bt;
    case 5:
    case 17:
        return bt * 0.5f;
    case 6:
    case 18:
        return bt / 3.0f;
    case 7:
        return bt * 0.25f;
    case 8:
    case 20:
        return bt / 6.0f;
    case 9:
    case 10:
    case 11:
    case 21:
        return bt * 0.125f;
    case 12:
    case 14:
    case 15:
        return bt / 12.0f;
    case 13:
    case 16:
        return bt / 14.0f;
    case 19:
    case 22:
        return bt * 0.0625f;
    default:
        return 0.0f;
    }
}

// Semitone offsets; indices 4, 5, 6 and 8, and any other, give 0.
float ZQPatch::getOct(int index) {
    switch (index) {
    case 0:
    case 9:
        return -12.0f;
    case 1:
        return -24.0f;
    case 2:
        return 12.0f;
    case 3:
        return 24.0f;
    case 7:
        return -36.0f;
    default:
        return 0.0f;
    }
}

void ZQPatch::setIsStart(bool start) {
    // Resetting the counter on every start or stop makes the row restart from the counter's first
    // slot.
    counterForSeq_->reset();
    isStart_ = start;
}

void ZQPatch::seqUpdata(const platform::Notification& notification) {
    // The object of "seqUpdated" is the wheel editor.
    auto* editor = const_cast<SeqControllerInterface*>(
        static_cast<const SeqControllerInterface*>(notification.object));
    // A notification without an object leaves the current row in place.
    if (editor != nullptr) {
        seqAr_ = editor->getCurrentSeqArray();
    }
}

void ZQPatch::makeNoteReceive(ZQMakeNote* /*sender*/, int noteNum, int vel, float /*dur*/) {
    // The scheduler reports vel as 0, so this forms the note-off message.
    midiSenderNoteNum(noteNum, static_cast<float>(vel));
}

void ZQPatch::midiSenderNoteNum(int note, float amplitude) {
    sendMidiMessage(note, amplitude);
}

bool ZQPatch::sendMidiMessage(int note, float amplitude) {
    if (!isMidiOn_) {
        return false;
    }
    MidiNoteMessage message = makeMidiNoteMessage(note, amplitude);
    if (midi_ != nullptr) {
        midi_->send(message.data(), message.size());
    }
    if (stateView_ != nullptr) {
        stateView_->setState(1);
    }
    // Only a note-on that reached a MIDI output counts, so only such a note gets its note-off
    // marked as owed.
    return midi_ != nullptr && message.bytes[0] == kNoteOnStatus;
}

void ZQPatch::sendNoteOn(int note, float amplitude) {
    if (sendMidiMessage(note, amplitude)) {
        // Relies on the makeNote call just before it having set the current note.
        makeNote_->currentNote()->noteOffOwed = true;
    }
}

void ZQPatch::setIsMidiOn(bool on) {
    if (isMidiOn_ && !on) {
        // Runs before isMidiOn_ is cleared, because sendMidiMessage sends nothing once it is
        // false.
        sendOwedNoteOffs();
    }
    isMidiOn_ = on;
}

void ZQPatch::sendOwedNoteOffs() {
    // The notes stay pending and end as scheduled; with MIDI off that sends nothing more.
    for (const auto& note : makeNote_->noteArray()) {
        if (note->noteOffOwed) {
            // Clearing the flag first means a second switch-off cannot send the same note-off
            // again.
            note->noteOffOwed = false;
            sendMidiMessage(note->noteNum, 0.0f);
        }
    }
}

void ZQPatch::startTimer() {
    std::fputs("打开备用 timer", stdout);
    std::fflush(stdout);
    // A second start must not leave the first timer clocking the patch as well.
    stopTimer();
    timer_ = platform::RunLoop::main().scheduleTimer(
        kBackgroundInterval, true, [this](platform::Timer&) { backUpTimerTrigger(); });
}

void ZQPatch::backUpTimerTrigger() {
    timerTick(kBackgroundMilliseconds);
}

void ZQPatch::stopTimer() {
    // timer_ is kept after invalidation, so timer() still returns it, now reporting itself
    // invalid.
    if (timer_ && timer_->isValid()) {
        timer_->invalidate();
    }
}

void ZQPatch::test() {
    if (seqController_ == nullptr) {
        return;
    }
    int row[kRowLength];
    for (int i = 0; i < kRowLength; ++i) {
        // A chromatic row 0..11 replaces the wheel's row.
        row[i] = i;
    }
    seqController_->setSeqAndUpdataGraphic(row);
    seqAr_ = seqController_->getCurrentSeqArray();
    testTimerAction();
}

void ZQPatch::testTimerAction(platform::Timer* /*timer*/) {
    // The shared index wraps, so successive calls step through slots 0..11 and start over.
    testNoteIndex %= kRowLength;
    int pc = rowEntry(seqAr_, testNoteIndex);
    float amplitude = static_cast<float>(velRandom_->pick()) / 20.0f;
    auto length =
        static_cast<float>(static_cast<double>(getTempo(durRandom_->pick()) / 1000.0f) + 0.02);
    if (isPitchClass(pc)) {
        // Three notes 0, 3 and 6 semitones above the slot's pitch.
        for (int offset : {0, 3, 6}) {
            int note = pc + 60 + offset;
            if (audioData_ != nullptr) {
                audioData_->sampler->noteOn(note, length, amplitude);
            }
            makeNote_->makeNote(note, static_cast<int>(amplitude), length);
            sendNoteOn(note, amplitude);
        }
    }
    if (!isInBackground_ && seqController_ != nullptr) {
        // Runs even for an empty slot, which reports pc + 60 = 59.
        seqController_->setPointerTo(pc + 60, amplitude, length, insideCount);
    }
    ++testNoteIndex;
}

void ZQPatch::midiStateTimerTrigger() {
    // Calls 0, 100, 200 and so on reset the state view to 0, clearing the 1 that sendMidiMessage
    // sets.
    if (midiStateCalls_ % 100 == 0 && stateView_ != nullptr) {
        stateView_->setState(0);
    }
    ++midiStateCalls_;
}
