#pragma once

class ZQMakeNote;

// Told by the note-off scheduler about every note whose length has run out.
class ZQMakeNoteDelegate {
public:
    virtual ~ZQMakeNoteDelegate() = default;
    // vel is always 0; dur is the note's length in milliseconds.
    virtual void makeNoteReceive(ZQMakeNote* sender, int noteNum, int vel, float dur) = 0;
};
