#pragma once

#include "platform/ui/View.h"
#include "sequencer/StateViewInterface.h"

// The MIDI activity indicator: an outlined box, filled while its state is not 0.
class ZQStateView : public ui::View, public StateViewInterface {
public:
    ZQStateView();
    explicit ZQStateView(ui::Rect frame);

    // 0 idle, anything else active; redraws.
    void setState(int state) override;
    int currentState() const { return currentState_; }

    void draw(cairo_t* cr, ui::Rect rect) override;

private:
    int currentState_ = 0;
};
