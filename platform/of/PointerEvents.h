#pragma once

#include <vector>

namespace platform::of {

// The mouse as the app's cameras see it: touch 0, when it reaches the app (no control took
// it), in GL view pixels.
class PointerListener {
public:
    virtual ~PointerListener() = default;
    virtual void pointerPressed(float x, float y) = 0;
    virtual void pointerDragged(float x, float y) = 0;
    virtual void pointerReleased(float x, float y) = 0;
};

class PointerEvents {
public:
    static PointerEvents& shared();

    void add(PointerListener* listener);
    void remove(PointerListener* listener);

    void pressed(float x, float y);
    void dragged(float x, float y);
    void released(float x, float y);

private:
    std::vector<PointerListener*> listeners_;
};

} // namespace platform::of
