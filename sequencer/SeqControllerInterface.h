#pragma once

// What the sequencer needs of the note wheel editor, and nothing more. The editor implements
// it; tests implement it with a stand-in. The object of "seqUpdated" is the editor, posted as
// a `const SeqControllerInterface*`.
class SeqControllerInterface {
public:
    virtual ~SeqControllerInterface() = default;

    // Flashes the wheel pointer at slot `count` for a note.
    virtual void setPointerTo(int note, float vel, float dur, int count) = 0;
    // The editor's row: twelve ints that never move.
    virtual int* getCurrentSeqArray() = 0;
    // Replaces the row and redraws the wheel; announces nothing.
    virtual void setSeqAndUpdataGraphic(const int* row) = 0;
};
