/*
 * Translates one SDL event at a time into an Input for the shell, and keeps the state that spans
 * events: whether the left button holds touch 0, the touch id given to each finger, the open game
 * controller with its last accelerometer reading, and the arrow keys' tilt. handle() routes each
 * event by type to the window, mouse, finger or key handler. Controller events only change state
 * and yield Kind::none. A touch ends only through an up event or cancelTouches(), and
 * closeController() has to run before SDL shuts down.
 */
#include "platform/of/InputDevices.h"

#include "platform/foundation/Log.h"

#include <algorithm>

namespace platform::of {

namespace {

// Builds the Input of one touch phase; the orientation field keeps its default.
Input touch(Input::Kind kind, int id, float x, float y) {
    Input in;
    in.kind = kind;
    in.id = id;
    in.x = x;
    in.y = y;
    return in;
}

Input only(Input::Kind kind) {
    Input in;
    in.kind = kind;
    return in;
}

} // namespace

// Any case that does not return a translated Input ends at the default Input of Kind::none, so
// controller events and unknown types ask nothing of the shell.
Input InputDevices::handle(const SDL_Event& e, const InputContext& context) {
    switch (e.type) {
    case SDL_QUIT:
        return only(Input::Kind::quit);
    case SDL_WINDOWEVENT:
        return handleWindowEvent(e.window);
    case SDL_APP_LOWMEMORY:
        return only(Input::Kind::memoryWarning);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
        return handleMouse(e, context);
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        return handleFinger(e.tfinger, context);
    case SDL_KEYDOWN:
        return handleKey(e.key);
    case SDL_CONTROLLERDEVICEADDED:
        openController(e.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        // Only the controller in use is closed; unplugging another one leaves the readings in
        // place.
        if (controller_ != nullptr && e.cdevice.which == controllerId_) {
            log("accelerometer: game controller gone; the arrow keys tilt the device");
            closeController();
        }
        break;
    case SDL_CONTROLLERSENSORUPDATE:
        // Readings from any other controller or sensor are ignored. For example, a reading of (0,
        // 0, 9.80665) is stored as (0, 0, -1), and it stays until the next reading or
        // closeController().
        if (e.csensor.which == controllerId_ && e.csensor.sensor == SDL_SENSOR_ACCEL) {
            // SDL reports the reaction to gravity in m/s^2; the device API reports gravity
            // itself in g, so a controller lying flat reads as upright.
            sensorReading_ = glm::vec3(-e.csensor.data[0], -e.csensor.data[1], -e.csensor.data[2]) /
                             SDL_STANDARD_GRAVITY;
        }
        break;
    default:
        break;
    }
    return {};
}

// The ids are freed without any touchUp being returned. Later motion or up events of the forgotten
// fingers find no id and are dropped, and mouse motion or release finds mouseDown_ false.
void InputDevices::cancelTouches() {
    mouseDown_ = false;
    fingers_.clear();
}

Input InputDevices::handleWindowEvent(const SDL_WindowEvent& w) {
    switch (w.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        return only(Input::Kind::windowHidden);
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
        return only(Input::Kind::windowShown);
    case SDL_WINDOWEVENT_CLOSE:
        return only(Input::Kind::quit);
    default:
        return {};
    }
}

Input InputDevices::handleMouse(const SDL_Event& e, const InputContext& context) {
    // Scales window coordinates to points in proportion: with a 640-wide window and 320 points, x
    // = 100 becomes 50. A zero window size gives 0 instead of dividing by zero.
    auto toPoints = [&context](int wx, int wy) {
        Input in;
        in.x = context.windowWidth > 0 ? static_cast<float>(wx) * context.pointsWidth /
                                             static_cast<float>(context.windowWidth)
                                       : 0.0f;
        in.y = context.windowHeight > 0 ? static_cast<float>(wy) * context.pointsHeight /
                                              static_cast<float>(context.windowHeight)
                                        : 0.0f;
        return in;
    };
    // Touchscreens arrive as fingers; SDL's mouse copies of them are dropped.
    if (e.type == SDL_MOUSEMOTION) {
        // Motion counts only while the left button holds touch 0, so hovering yields nothing.
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) {
            return {};
        }
        Input in = toPoints(e.motion.x, e.motion.y);
        in.kind = Input::Kind::touchMoved;
        return in;
    }
    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) {
        return {};
    }
    Input in = toPoints(e.button.x, e.button.y);
    // A press while inactive, or a release with no press taken, keeps kind none even though x and
    // y are filled.
    if (e.type == SDL_MOUSEBUTTONDOWN && context.active) {
        mouseDown_ = true;
        in.kind = Input::Kind::touchDown;
    } else if (e.type == SDL_MOUSEBUTTONUP && mouseDown_) {
        mouseDown_ = false;
        in.kind = Input::Kind::touchUp;
    }
    return in;
}

Input InputDevices::handleFinger(const SDL_TouchFingerEvent& f, const InputContext& context) {
    float x = f.x * context.pointsWidth;
    float y = f.y * context.pointsHeight;
    if (f.type == SDL_FINGERDOWN) {
        // A finger pressed while inactive gets no id, so its later motion and up events are
        // dropped too.
        if (!context.active) {
            return {};
        }
        return touch(Input::Kind::touchDown, fingerId(f.fingerId, true), x, y);
    }
    // Motion and up look up an existing id and never create one.
    int id = fingerId(f.fingerId, false);
    if (id < 0) {
        return {};
    }
    if (f.type == SDL_FINGERMOTION) {
        return touch(Input::Kind::touchMoved, id, x, y);
    }
    // The id is freed at the up event so that a later finger can reuse it.
    fingers_.erase(f.fingerId);
    return touch(Input::Kind::touchUp, id, x, y);
}

Input InputDevices::handleKey(const SDL_KeyboardEvent& k) {
    SDL_Keycode key = k.keysym.sym;
    // Keys 1 to 6 give orientations 1 to 6, because the digit key codes are consecutive. An
    // auto-repeated press returns none, so holding a key does not resend the orientation.
    if (key >= SDLK_1 && key <= SDLK_6) {
        Input in;
        if (k.repeat == 0) {
            in.kind = Input::Kind::orientation;
            in.orientation = static_cast<int>(key - SDLK_0);
        }
        return in;
    }
    // These keys only change the tilt that reading() reports; they produce no Input.
    switch (key) {
    case SDLK_LEFT:
        tilt_.rollLeft();
        break;
    case SDLK_RIGHT:
        tilt_.rollRight();
        break;
    case SDLK_UP:
        tilt_.pitchAway();
        break;
    case SDLK_DOWN:
        tilt_.pitchToward();
        break;
    case SDLK_HOME:
        tilt_.upright();
        break;
    default:
        break;
    }
    return {};
}

// Returns the finger's id, or -1 when it has none and create is false. A new finger gets the
// lowest id that no finger uses, and 0 also counts as used while the mouse is down: with the mouse
// down and a finger on 1, the next finger gets 2.
int InputDevices::fingerId(SDL_FingerID finger, bool create) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) {
        return it->second;
    }
    if (!create) {
        return -1;
    }
    for (int id = 0;; ++id) {
        bool used =
            (id == 0 && mouseDown_) || std::any_of(fingers_.begin(), fingers_.end(),
                                                   [id](const auto& f) { return f.second == id; });
        if (!used) {
            fingers_[finger] = id;
            return id;
        }
    }
}

// At most one controller is kept, and later devices are ignored. A controller without an
// accelerometer, or whose sensor cannot be enabled, is closed again at once.
void InputDevices::openController(int deviceIndex) {
    if (controller_ != nullptr) {
        return;
    }
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (c == nullptr) {
        return;
    }
    if (!SDL_GameControllerHasSensor(c, SDL_SENSOR_ACCEL) ||
        SDL_GameControllerSetSensorEnabled(c, SDL_SENSOR_ACCEL, SDL_TRUE) != 0) {
        SDL_GameControllerClose(c);
        return;
    }
    controller_ = c;
    // Sensor and removal events name the joystick instance id, not the device index passed in
    // here, so that id is stored for matching.
    controllerId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    const char* name = SDL_GameControllerName(c);
    log("accelerometer: readings from %s", name != nullptr ? name : "a game controller");
}

// Also clears the last reading, so reading() falls back to the arrow keys' tilt.
void InputDevices::closeController() {
    if (controller_ != nullptr) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
    }
    controllerId_ = -1;
    sensorReading_.reset();
}

} // namespace platform::of
