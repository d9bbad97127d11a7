#pragma once

// One touch event as the shell delivers it to the app. Positions are in GL view pixels:
// points times the view's content scale.
struct ofTouchEventArgs {
    enum Type { down, up, move, doubleTap, cancel };

    Type type = down;
    int id = 0; // 0 for the mouse; fingers take the lowest free number
    int time = 0;
    int numTouches = 0;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float angle = 0.0f;
    float minoraxis = 0.0f;
    float majoraxis = 0.0f;
    float pressure = 0.0f;
    float xspeed = 0.0f;
    float yspeed = 0.0f;
    float xaccel = 0.0f;
    float yaccel = 0.0f;
};
