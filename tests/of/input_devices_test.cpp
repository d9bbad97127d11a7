// SDL events built by hand, as SDL would deliver them, through the shell's input translation:
// no window, no video system.

#include "platform/of/InputDevices.h"

#include <gtest/gtest.h>

#include <vector>

using platform::of::Input;
using platform::of::InputContext;
using platform::of::InputDevices;
using Kind = Input::Kind;

namespace {

// A window of 750x1334 pixels showing a 375x667-point screen: two window pixels a point.
InputContext context(bool active = true) {
    // The tests expect window pixel (100, 200) to come out as point (50, 100), so these numbers
    // give a factor of 750 / 375 = 2 window pixels a point.
    return InputContext{active, 750, 1334, 375.0f, 667.0f};
}

// The type goes both on the event and on its button member. A `which` of 0 stands for an ordinary
// mouse; SDL_TOUCH_MOUSEID marks the mouse copy SDL makes of a touch, which the tests expect to be
// ignored.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// The finger id is SDL's own number. The tests show it never appears as the touch id the app is
// given.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x; // 0..1 of the window
    e.tfinger.y = y;
    return e;
}

// A nonzero repeat marks an auto-repeated key, which the tests expect to say nothing.
SDL_Event key(SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

SDL_Event windowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

// Positions are compared with float tolerance, because they are derived by scaling.
void expectTouch(const Input& in, Kind kind, int id, float x, float y) {
    EXPECT_EQ(in.kind, kind);
    EXPECT_EQ(in.id, id);
    EXPECT_FLOAT_EQ(in.x, x);
    EXPECT_FLOAT_EQ(in.y, y);
}

// Traced at 2 pixels a point: (100, 200) gives (50, 100), the far edge (300, 1334) gives (150,
// 667) and (750, 0) gives (375, 0), so window edges land exactly on screen edges.
TEST(InputDevices, LeftMouseButtonIsTouchZeroInPoints) {
    InputDevices input;
    expectTouch(input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 200), context()),
                Kind::touchDown, 0, 50.0f, 100.0f);
    expectTouch(input.handle(mouseMotion(300, 1334), context()), Kind::touchMoved, 0, 150.0f,
                667.0f);
    expectTouch(input.handle(mouseButton(SDL_MOUSEBUTTONUP, 750, 0), context()), Kind::touchUp, 0,
                375.0f, 0.0f);
    // Nothing is down any more: motion and a second up say nothing.
    EXPECT_EQ(input.handle(mouseMotion(10, 10), context()).kind, Kind::none);
    // An up with nothing down must not produce a second touchUp.
    EXPECT_EQ(input.handle(mouseButton(SDL_MOUSEBUTTONUP, 10, 10), context()).kind, Kind::none);
}

// Each case runs on a fresh InputDevices, so no case sees state left by another.
TEST(InputDevices, MouseEventsThatAreNoTouchSayNothing) {
    struct Case {
        const char* what;
        SDL_Event event;
        bool active;
    };
    const Case cases[] = {
        {"right button", mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT), true},
        {"touchscreen's mouse copy",
         mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), true},
        {"down while not active", mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), false},
        {"motion with no button down", mouseMotion(10, 10), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InputDevices input;
        EXPECT_EQ(input.handle(c.event, context(c.active)).kind, Kind::none);
        // No touch began, so the release is no touch either.
        EXPECT_EQ(input.handle(mouseButton(SDL_MOUSEBUTTONUP, 10, 10), context()).kind, Kind::none);
    }
    // A real left-button press holds touch 0, yet motion tagged with the touchscreen's mouse id
    // must still not move it.
    InputDevices input;
    ASSERT_EQ(input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), context()).kind,
              Kind::touchDown);
    EXPECT_EQ(input.handle(mouseMotion(20, 20, SDL_TOUCH_MOUSEID), context()).kind, Kind::none);
}

// Touch ids are handed out lowest free first, and the mouse and the fingers share one pool of ids.
TEST(InputDevices, FingersTakeTheLowestFreeTouchIdBesideTheMouse) {
    InputDevices input;
    ASSERT_EQ(input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 0), context()).kind,
              Kind::touchDown); // the mouse holds id 0
    // Finger (0.5, 0.25) of the window becomes 0.5 * 375 = 187.5 and 0.25 * 667 = 166.75 points.
    expectTouch(input.handle(finger(SDL_FINGERDOWN, 70, 0.5f, 0.25f), context()), Kind::touchDown,
                1, 187.5f, 166.75f);
    expectTouch(input.handle(finger(SDL_FINGERDOWN, 80, 1.0f, 1.0f), context()), Kind::touchDown, 2,
                375.0f, 667.0f);
    expectTouch(input.handle(finger(SDL_FINGERMOTION, 70, 0.0f, 0.5f), context()), Kind::touchMoved,
                1, 0.0f, 333.5f);
    // The up reports the position carried by the up event itself.
    expectTouch(input.handle(finger(SDL_FINGERUP, 70, 0.0f, 0.5f), context()), Kind::touchUp, 1,
                0.0f, 333.5f);
    // Id 1 is free again; 2 is still held.
    expectTouch(input.handle(finger(SDL_FINGERDOWN, 90, 0.0f, 0.0f), context()), Kind::touchDown, 1,
                0.0f, 0.0f);
    ASSERT_EQ(input.handle(mouseButton(SDL_MOUSEBUTTONUP, 0, 0), context()).kind, Kind::touchUp);
    // Once the mouse lets go, id 0 is the lowest free id and goes to a finger.
    expectTouch(input.handle(finger(SDL_FINGERDOWN, 100, 0.0f, 0.0f), context()), Kind::touchDown,
                0, 0.0f, 0.0f);
}

// A finger pressed while inactive gets no id, so its later motion and release say nothing even
// after activity returns.
TEST(InputDevices, FingersDownWhileInactiveOrCancelledAreForgotten) {
    InputDevices input;
    EXPECT_EQ(input.handle(finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f), context(false)).kind, Kind::none);
    EXPECT_EQ(input.handle(finger(SDL_FINGERMOTION, 5, 0.5f, 0.5f), context()).kind, Kind::none);
    EXPECT_EQ(input.handle(finger(SDL_FINGERUP, 5, 0.5f, 0.5f), context()).kind, Kind::none);

    ASSERT_EQ(input.handle(finger(SDL_FINGERDOWN, 6, 0.5f, 0.5f), context()).kind, Kind::touchDown);
    ASSERT_EQ(input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 0), context()).kind,
              Kind::touchDown);
    // cancelTouches clears the mouse's touch as well as the fingers.
    input.cancelTouches(); // the app resigned active; the touch chain cancelled them
    EXPECT_EQ(input.handle(finger(SDL_FINGERUP, 6, 0.5f, 0.5f), context()).kind, Kind::none);
    EXPECT_EQ(input.handle(mouseMotion(1, 1), context()).kind, Kind::none);
    EXPECT_EQ(input.handle(mouseButton(SDL_MOUSEBUTTONUP, 0, 0), context()).kind, Kind::none);
}

// Keys 1 to 6 give orientations 1 to 6; 0 and 7 lie outside that range and give nothing.
TEST(InputDevices, NumberKeysSetTheOrientationAndArrowsTilt) {
    InputDevices input;
    for (int n = 1; n <= 6; ++n) {
        Input in = input.handle(key(SDLK_0 + n), context());
        EXPECT_EQ(in.kind, Kind::orientation) << n;
        EXPECT_EQ(in.orientation, n);
        EXPECT_EQ(input.handle(key(SDLK_0 + n, 1), context()).kind, Kind::none) << "repeat";
    }
    EXPECT_EQ(input.handle(key(SDLK_0), context()).kind, Kind::none);
    EXPECT_EQ(input.handle(key(SDLK_7), context()).kind, Kind::none);

    // Arrows change the tilt but produce no Input. Two lefts and one up show steps of 15 degrees:
    // roll -30, pitch 15.
    EXPECT_EQ(input.handle(key(SDLK_LEFT), context()).kind, Kind::none);
    EXPECT_EQ(input.handle(key(SDLK_LEFT), context()).kind, Kind::none);
    input.handle(key(SDLK_UP), context());
    EXPECT_FLOAT_EQ(input.tilt().rollDegrees(), -30.0f);
    EXPECT_FLOAT_EQ(input.tilt().pitchDegrees(), 15.0f);
    // One right brings roll to -15, and two downs bring pitch from 15 to -15.
    input.handle(key(SDLK_RIGHT), context());
    input.handle(key(SDLK_DOWN), context());
    input.handle(key(SDLK_DOWN), context());
    EXPECT_FLOAT_EQ(input.tilt().rollDegrees(), -15.0f);
    EXPECT_FLOAT_EQ(input.tilt().pitchDegrees(), -15.0f);
    EXPECT_NE(input.reading(), glm::vec3(0.0f, -1.0f, 0.0f));
    // Home puts the tilt back upright, so the reading is plain gravity again.
    input.handle(key(SDLK_HOME), context());
    EXPECT_EQ(input.reading(), glm::vec3(0.0f, -1.0f, 0.0f)); // upright, no controller
}

TEST(InputDevices, WindowAndApplicationEventsBecomeLifeCycleRequests) {
    struct Case {
        const char* what;
        SDL_Event event;
        Kind kind;
    };
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_Event lowMemory{};
    lowMemory.type = SDL_APP_LOWMEMORY;
    // Every window event not listed here, such as a move, is expected to give none.
    const Case cases[] = {
        {"minimised", windowEvent(SDL_WINDOWEVENT_MINIMIZED), Kind::windowHidden},
        {"hidden", windowEvent(SDL_WINDOWEVENT_HIDDEN), Kind::windowHidden},
        {"restored", windowEvent(SDL_WINDOWEVENT_RESTORED), Kind::windowShown},
        {"shown", windowEvent(SDL_WINDOWEVENT_SHOWN), Kind::windowShown},
        {"close button", windowEvent(SDL_WINDOWEVENT_CLOSE), Kind::quit},
        {"moved", windowEvent(SDL_WINDOWEVENT_MOVED), Kind::none},
        {"quit", quit, Kind::quit},
        {"low memory", lowMemory, Kind::memoryWarning},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InputDevices input;
        EXPECT_EQ(input.handle(c.event, context()).kind, c.kind);
    }
}

} // namespace
