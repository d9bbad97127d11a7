#pragma once

#include "sequencer/MidiNote.h"
#include "sequencer/ZQMakeNoteDelegate.h"

#include <memory>
#include <vector>

namespace platform {
class Timer;
}

// The note-off scheduler: keeps every played note and, counting the firings of its own
// 1 ms timer on the main run loop, tells the delegate when a note's length has run out.
// Lengths are counted in firings, not elapsed time, so a busy loop makes a note-off late,
// never early.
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
