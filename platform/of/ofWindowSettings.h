#pragma once

#include <string>

enum ofWindowMode { OF_WINDOW = 0, OF_FULLSCREEN = 1 };

// The window request of the app's entry point. The window always has the device screen's
// size in points (--screen); width, height, mode and the GLES version are accepted and
// ignored, since the desktop window stands for the device's screen and the context is
// always OpenGL 2.1 compatibility.
struct ofiOSWindowSettings {
    int width = 1024;
    int height = 768;
    std::string title;
    ofWindowMode windowMode = OF_FULLSCREEN;
    int glesVersion = 1;
    // Clear the frame and set up the default screen projection before every draw.
    bool enableSetupScreen = true;
    // Render the GL view at the screen's pixel density; off: one pixel per point.
    bool enableRetina = false;
    // Pixels per point of the GL view when retina is on; 0: the screen's own scale.
    float retinaScale = 0.0f;
    bool enableDepth = false;
    bool enableAntiAliasing = false;
    int numOfAntiAliasingSamples = 0;
    bool enableHardwareOrientation = false;
    bool enableHardwareOrientationAnimation = false;
};
