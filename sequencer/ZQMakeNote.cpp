#include "sequencer/ZQMakeNote.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Seconds to whole milliseconds, truncated. A length that is no number or negative ends at
// the next firing; one beyond the field's range waits as long as the field goes.
std::int32_t lengthInMilliseconds(float seconds) {
    float ms = seconds * 1000.0f;
    if (!(ms >= 0.0f)) {
        return 0;
    }
    if (ms >= 2147483647.0f) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(ms);
}

// Whole microseconds, rounded: in virtual time the clock and the timer's deadlines are sums of
// doubles, and a length that ends exactly on a firing must not miss it by a rounding error.
bool hasRunOut(const MidiNote& note, double now) {
    const double elapsedMicroseconds = std::round((now - note.countedFrom) * 1e6);
    return elapsedMicroseconds >= static_cast<double>(note.dur) * 1000.0;
}

} // namespace

ZQMakeNote::ZQMakeNote() {
    _timer = platform::RunLoop::main().scheduleTimer(
        kTimerInterval, true, [this](platform::Timer& timer) { timerTrigger(&timer); });
    // Room for a busy stretch of notes, so that scheduling rarely allocates.
    noteArray_.reserve(256);
}

ZQMakeNote::~ZQMakeNote() {
    // The timer must not outlive the scheduler it calls.
    _timer->invalidate();
}

void ZQMakeNote::makeNote(int noteNum, int vel, float dur) {
    auto note = std::make_shared<MidiNote>();
    note->noteNum = noteNum;
    note->vel = vel;
    note->dur = lengthInMilliseconds(dur);
    note->count = 0;
    // Counted from the first pass after now, which the timer owes within one interval; a pass
    // that a busy turn holds back later than that does not lengthen the note.
    note->countedFrom = platform::Clock::now() + kTimerInterval;
    currentNote_ = note;
    noteArray_.push_back(std::move(note));
}

void ZQMakeNote::timerTrigger(platform::Timer* /*timer*/) {
    // Compacts the list in place; notes the delegate schedules during the pass join at the
    // end and are first counted by the next pass.
    const double now = platform::Clock::now();
    const std::size_t pending = noteArray_.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pending; ++i) {
        std::shared_ptr<MidiNote> note = std::move(noteArray_[i]);
        if (note->count == 0) {
            note->countedFrom = std::min(note->countedFrom, now);
        }
        if (hasRunOut(*note, now)) {
            if (delegate_ != nullptr) {
                delegate_->makeNoteReceive(this, note->noteNum, 0, static_cast<float>(note->dur));
            }
            continue;
        }
        if (note->count < std::numeric_limits<std::int32_t>::max()) {
            ++note->count;
        }
        noteArray_[kept++] = std::move(note);
    }
    for (std::size_t i = pending; i < noteArray_.size(); ++i) {
        noteArray_[kept++] = std::move(noteArray_[i]);
    }
    noteArray_.resize(kept);
}
