/*
 * Draws one frame into the window's framebuffer without swapping it. opened() caches the window's
 * scales and pixel size, and every later render uses them for its viewport, so it has to run
 * before the first frame. Each render clears the background, lets the app draw its scene, puts the
 * controls over it with their own GL state, and then reads the finished picture for any
 * screenshots asked for since the last render.
 */
#include "platform/of/ShellFrame.h"

#include "platform/foundation/Log.h"
#include "platform/of/GlWindow.h"
#include "platform/of/Overlay.h"
#include "platform/of/Screenshot.h"
#include "platform/of/ofBaseApp.h"
#include "platform/of/ofGraphics.h"

#include <SDL2/SDL_opengl.h>

namespace platform::of {

// The cached sizes stay as taken here until the next opened(). This first clear skips the stencil
// buffer, while render() also clears it.
void ShellFrame::opened(const GlWindow& window, const ofiOSWindowSettings& settings) {
    setupScreen_ = settings.enableSetupScreen;
    screenScale_ = window.screenScale();
    contentScale_ = window.contentScale();
    pixelWidth_ = window.pixelWidth();
    pixelHeight_ = window.pixelHeight();
    glViewport(0, 0, pixelWidth_, pixelHeight_);
    glClearColor(background_[0], background_[1], background_[2], background_[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ShellFrame::contextWillClose() {
    if (overlay_ != nullptr) {
        overlay_->contextWillClose();
    }
}

void ShellFrame::begin() {
    if (overlay_ != nullptr) {
        overlay_->beginFrame();
    }
}

// The clear needs both backgroundAuto_ and setupScreen_, so turning either off leaves the last
// frame's pixels under the app's drawing. Screenshots are read last, so they show both the scene
// and the controls.
void ShellFrame::render(ofBaseApp* app) {
    glViewport(0, 0, pixelWidth_, pixelHeight_);
    if (backgroundAuto_ && setupScreen_) {
        glClearColor(background_[0], background_[1], background_[2], background_[3]);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    if (setupScreen_) {
        ofSetupScreen();
    }
    if (app != nullptr) {
        app->draw();
    }
    if (overlay_ != nullptr) {
        // Puts back a plain 2D state, whatever the app's draw left behind, before the controls
        // draw in window pixels.
        prepareOverlayState();
        overlay_->draw(pixelWidth_, pixelHeight_, screenScale_);
    }
    takeScreenshots();
}

// Draws only when a path is waiting, so a run that ends with nothing asked for does no extra
// render.
void ShellFrame::flushScreenshots(ofBaseApp* app) {
    if (!pendingScreenshots_.empty()) {
        render(app);
    }
}

// Only stores the colour; it shows at the next clear, in opened() or in render().
void ShellFrame::setBackgroundColor(float r, float g, float b, float a) {
    background_[0] = r;
    background_[1] = g;
    background_[2] = b;
    background_[3] = a;
}

void ShellFrame::prepareOverlayState() const {
    glViewport(0, 0, pixelWidth_, pixelHeight_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void ShellFrame::takeScreenshots() {
    if (pendingScreenshots_.empty()) {
        return;
    }
    // A single framebuffer read serves every waiting path, so all the files hold the same picture.
    auto pixels = readFramebuffer(pixelWidth_, pixelHeight_);
    for (const auto& path : pendingScreenshots_) {
        // A failed write is not logged here and is not retried, because the list is cleared
        // anyway.
        if (writePng(path, pixelWidth_, pixelHeight_, pixels)) {
            log("screenshot: %s (%dx%d)", path.c_str(), pixelWidth_, pixelHeight_);
        }
    }
    pendingScreenshots_.clear();
}

} // namespace platform::of
