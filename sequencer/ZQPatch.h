#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "sequencer/ZQMakeNoteDelegate.h"

#include <cstdint>
#include <memory>

struct Counter2;
class MidiOutput;
class OfControllerBase;
class SeqControllerInterface;
class StateViewInterface;
class ZQMakeNote;
struct LogicRandom;
struct ZQAudioData;

namespace platform {
class Timer;
}

// The generative sequencer. Fed elapsed milliseconds, it plays the wheel's row slot by slot
// without end, drawing tempo, step length, note length, velocity, octave and chord size at
// random; every note sets new delay targets, plays on the sampler, is scheduled for its
// note-off, goes out as MIDI when that is on, is reported to the frame controller and
// flashes the wheel pointer. Main thread only.
class ZQPatch : public ZQMakeNoteDelegate {
public:
    ZQPatch();
    ~ZQPatch() override;
    ZQPatch(const ZQPatch&) = delete;
    ZQPatch& operator=(const ZQPatch&) = delete;

    // The clock: plays a step once the milliseconds counted before this call exceed the
    // step length; this call's milliseconds count toward the next step.
    void timerTick(float ms);
    void tick();
    void triggerNoteInStartMode();
    void triggerNoteInTouchMode();
    void triggerNote();
    void changeBasicSpeed();
    float getTempo(int index) const;
    static float getOct(int index);

    // "seqUpdated": the row moved to the editor's array.
    void seqUpdata(const platform::Notification& notification);
    void makeNoteReceive(ZQMakeNote* sender, int noteNum, int vel, float dur) override;
    void midiSenderNoteNum(int note, float amplitude);

    // The background clock: 83 ms every 0.083 s.
    void startTimer();
    void backUpTimerTrigger();
    void stopTimer();

    // The debug chord of the hub's test buttons.
    void test();
    void testTimerAction(platform::Timer* timer = nullptr);
    void midiStateTimerTrigger();

    bool isStart() const { return isStart_; }
    void setIsStart(bool start);
    bool isMidiOn() const { return isMidiOn_; }
    // Switching off first ends every pending note whose note-on went out, so no note is left
    // sounding on a synth; the pending notes themselves stay scheduled.
    void setIsMidiOn(bool on);
    bool isInBackground() const { return isInBackground_; }
    void setIsInBackground(bool background) { isInBackground_ = background; }
    float basicTempo() const { return basicTempo_; }
    void setBasicTempo(float ms) { basicTempo_ = ms; }
    const std::shared_ptr<platform::Timer>& timer() const { return timer_; }
    ZQAudioData* audioData() const { return audioData_; }
    void setAudioData(ZQAudioData* audioData) { audioData_ = audioData; }
    SeqControllerInterface* seqController() const { return seqController_; }
    void setSeqController(SeqControllerInterface* c) { seqController_ = c; }
    int* seqAr() const { return seqAr_; }
    void setSeqAr(int* row) { seqAr_ = row; }
    MidiOutput* midi() const { return midi_; }
    void setMidi(MidiOutput* midi) { midi_ = midi; }
    StateViewInterface* stateView() const { return stateView_; }
    void setStateView(StateViewInterface* view) { stateView_ = view; }

    LogicRandom* basicTempoRandom() const { return basicTempoRandom_.get(); }
    LogicRandom* monoOrPolyRandom() const { return monoOrPolyRandom_.get(); }
    LogicRandom* polyNumRandom() const { return polyNumRandom_.get(); }
    LogicRandom* speedRandom() const { return speedRandom_.get(); }
    LogicRandom* durRandom() const { return durRandom_.get(); }
    LogicRandom* velRandom() const { return velRandom_.get(); }
    LogicRandom* octRandom() const { return octRandom_.get(); }
    LogicRandom* phasorRandom() const { return phasorRandom_.get(); }
    Counter2* counterForSeq() const { return counterForSeq_.get(); }
    ZQMakeNote* makeNote() const { return makeNote_.get(); }

    std::uint32_t count = 0;                   // ms accumulated since the last step
    std::uint32_t speed = 1000;                // length of the current step, ms
    std::uint32_t changeSpeedCount = 0;        // notes played, modulo 50
    std::int32_t insideCount = 0;              // the row slot of the last note
    OfControllerBase* _ofController = nullptr; // written by the frame controller; not owned
    std::int32_t delay = 0;                    // the step length, reported with every note

private:
    // Forms and sends one message when MIDI output is on; true when it was a note-on handed
    // to the MIDI manager.
    bool sendMidiMessage(int note, float amplitude);
    // The patch's note-on of the note scheduled last; marks its note-off as owed.
    void sendNoteOn(int note, float amplitude);
    // A note-off for every pending note that still owes one.
    void sendOwedNoteOffs();

    // The debug chord walks the row with one counter for the whole process.
    static int testNoteIndex;

    bool isStart_ = false;
    bool isMidiOn_ = false;
    bool isInBackground_ = false;
    float basicTempo_ = 0.0f;
    std::shared_ptr<platform::Timer> timer_;
    ZQAudioData* audioData_ = nullptr;                // not owned
    SeqControllerInterface* seqController_ = nullptr; // not owned
    int* seqAr_ = nullptr;                            // the wheel's row, read in place
    MidiOutput* midi_ = nullptr;                      // not owned; must outlive the patch
    StateViewInterface* stateView_ = nullptr;         // not owned; nothing sets it

    std::unique_ptr<LogicRandom> basicTempoRandom_;
    std::unique_ptr<LogicRandom> monoOrPolyRandom_;
    std::unique_ptr<LogicRandom> polyNumRandom_;
    std::unique_ptr<LogicRandom> speedRandom_;
    std::unique_ptr<LogicRandom> durRandom_;
    std::unique_ptr<LogicRandom> velRandom_;
    std::unique_ptr<LogicRandom> octRandom_;
    std::unique_ptr<LogicRandom> phasorRandom_;
    std::unique_ptr<Counter2> counterForSeq_;
    std::unique_ptr<ZQMakeNote> makeNote_;

    platform::ObserverToken seqUpdatedObserver_ = 0;
    int midiStateCalls_ = 0;
};
