/*
 * Free functions that forward to the Shell singleton: window creation, running the app, the view
 * size and frame timing. Both the plain and the window size getters return the same GL view size.
 */
#include "platform/of/ofAppRunner.h"

#include "platform/of/Shell.h"

using platform::of::Shell;

bool ofCreateWindow(const ofiOSWindowSettings& settings) {
    return Shell::shared().createWindow(settings);
}

int ofRunApp(std::unique_ptr<ofBaseApp> app) {
    return Shell::shared().run(std::move(app));
}

int ofGetWidth() {
    return Shell::shared().viewWidth();
}
int ofGetHeight() {
    return Shell::shared().viewHeight();
}
int ofGetWindowWidth() {
    return Shell::shared().viewWidth();
}
int ofGetWindowHeight() {
    return Shell::shared().viewHeight();
}

float ofGetFrameRate() {
    return static_cast<float>(Shell::shared().frameRate().rate());
}
std::uint64_t ofGetFrameNum() {
    return Shell::shared().frameRate().frameCount();
}
double ofGetLastFrameTime() {
    return Shell::shared().frameRate().lastFrameSeconds();
}
float ofGetElapsedTimef() {
    return static_cast<float>(Shell::shared().elapsedSeconds());
}

std::uint64_t ofGetElapsedTimeMillis() {
    double s = Shell::shared().elapsedSeconds();
    // Truncated to whole milliseconds; zero or negative elapsed time gives 0, which also avoids
    // converting a negative double to an unsigned type.
    return s > 0.0 ? static_cast<std::uint64_t>(s * 1000.0) : 0;
}
