#pragma once

#include "sequencer/MidiNote.h"
#include "sequencer/ZQMakeNoteDelegate.h"

#include <memory>
#include <vector>

namespace platform {
class Timer;
}

// The note-off scheduler: keeps every played note and, at each firing of its own 1 ms timer
// on the main run loop, tells the delegate about the notes whose length has run out. A length
// is elapsed time on the platform clock, not a count of firings: a turn of the loop may hold a
// whole frame, and the timer then fires once a turn, not once a millisecond. A note-off comes
// at the first firing once the length has passed, so it is never early and late by at most
// the turn in which the length ran out. In virtual time, where each firing is a millisecond,
// a note of D ms thus ends at the (D + 1)-th firing after it was scheduled.
class ZQMakeNote {
public:
    static constexpr double kTimerInterval = 0.001;

    ZQMakeNote();
    ~ZQMakeNote();
    ZQMakeNote(const ZQMakeNote&) = delete;
    ZQMakeNote& operator=(const ZQMakeNote&) = delete;

    // Schedules the note-off of a note lasting `dur` seconds. Sends nothing.
    void makeNote(int noteNum, int vel, float dur);
    // One pass over the pending notes; the timer's argument is not read.
    void timerTrigger(platform::Timer* timer);

    ZQMakeNoteDelegate* delegate() const { return delegate_; }
    void setDelegate(ZQMakeNoteDelegate* delegate) { delegate_ = delegate; }
    const std::shared_ptr<MidiNote>& currentNote() const { return currentNote_; }
    void setCurrentNote(std::shared_ptr<MidiNote> note) { currentNote_ = std::move(note); }

    // The pending notes, in the order they were scheduled.
    const std::vector<std::shared_ptr<MidiNote>>& noteArray() const { return noteArray_; }

private:
    std::shared_ptr<platform::Timer> _timer;
    std::vector<std::shared_ptr<MidiNote>> noteArray_;
    ZQMakeNoteDelegate* delegate_ = nullptr; // not owned
    std::shared_ptr<MidiNote> currentNote_;
};
