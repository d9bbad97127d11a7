#pragma once

#include "platform/of/TiltKeys.h"

#include <SDL2/SDL.h>
#include <glm/vec3.hpp>

#include <map>
#include <optional>

namespace platform::of {

// What one SDL event asks of the shell, once translated. Positions are in points.
struct Input {
    enum class Kind {
        none,
        touchDown,
        touchMoved,
        touchUp,
        orientation, // the number keys 1..6: `orientation`
        windowHidden,
        windowShown,
        quit,
        memoryWarning,
    };
    Kind kind = Kind::none;
    int id = 0; // touch id: 0 the mouse, fingers the lowest free id
    float x = 0.0f;
    float y = 0.0f;
    int orientation = 0;
};

// The state the translation needs from the shell at the time of the event.
struct InputContext {
    bool active = false; // only an active app takes new touches
    int windowWidth = 0; // window coordinates (the mouse's)
    int windowHeight = 0;
    float pointsWidth = 0.0f; // the device screen
    float pointsHeight = 0.0f;
};

// SDL's input events to the device's: the left mouse button is touch 0, touchscreen fingers
// get the lowest free touch ids, the number keys set the orientation, the arrow keys tilt the
// device (TiltKeys) unless a game controller with an accelerometer reports real readings.
// Needs no window: events may be built by hand. Main thread only.
class InputDevices {
public:
    InputDevices() = default;
    InputDevices(const InputDevices&) = delete;
    InputDevices& operator=(const InputDevices&) = delete;

    Input handle(const SDL_Event& e, const InputContext& context);
    // Forgets every touch in progress (the app resigned active).
    void cancelTouches();
    // Gravity in g: the controller's last reading, else the arrow keys' tilt.
    glm::vec3 reading() const { return sensorReading_ ? *sensorReading_ : tilt_.reading(); }
    const TiltKeys& tilt() const { return tilt_; }
    // Before SDL closes (the window goes).
    void closeController();

private:
    Input handleMouse(const SDL_Event& e, const InputContext& context);
    Input handleFinger(const SDL_TouchFingerEvent& f, const InputContext& context);
    Input handleKey(const SDL_KeyboardEvent& k);
    static Input handleWindowEvent(const SDL_WindowEvent& w);
    int fingerId(SDL_FingerID finger, bool create);
    void openController(int deviceIndex);

    TiltKeys tilt_;
    SDL_GameController* controller_ = nullptr;
    SDL_JoystickID controllerId_ = -1;
    std::optional<glm::vec3> sensorReading_;
    bool mouseDown_ = false;
    std::map<SDL_FingerID, int> fingers_;
};

} // namespace platform::of
