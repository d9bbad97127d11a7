#pragma once

// What the sequencer needs of the MIDI activity indicator: 1 shows activity, 0 clears it.
class StateViewInterface {
public:
    virtual ~StateViewInterface() = default;
    virtual void setState(int state) = 0;
};
