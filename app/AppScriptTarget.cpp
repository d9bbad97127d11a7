/*
 * Carries out script commands on the running app. Touches, orientation, life-cycle events, memory
 * warnings, screenshots and quitting go to the shared Shell. View queries look up the key window,
 * and the rest goes through the automation hooks given at construction. An empty hook makes its
 * query answer nothing or false rather than act. Views are found by id each time they are needed,
 * so a missing window or view gives no point and no touch target.
 */
#include "app/AppScriptTarget.h"

#include "platform/foundation/Log.h"
#include "platform/of/Shell.h"
#include "platform/ui/Window.h"

using platform::of::Shell;

// Unlike viewPoint, the centre comes from the hook rather than from the key window. An empty hook
// and a hook that finds nothing both give no point, and the hook's pair is copied into a Point.
std::optional<ScriptTarget::Point> AppScriptTarget::viewCenter(const std::string& id) {
    if (!hooks_.viewCenter) {
        return std::nullopt;
    }
    auto p = hooks_.viewCenter(id);
    if (!p) {
        return std::nullopt;
    }
    return Point{p->first, p->second};
}

std::optional<ScriptTarget::Point> AppScriptTarget::viewPoint(const std::string& id, float fx,
                                                              float fy) {
    ui::Window* window = ui::Window::keyWindow();
    ui::View* view = window ? window->viewWithId(id) : nullptr;
    if (view == nullptr) {
        return std::nullopt;
    }
    // The fractions are taken of the view's own bounds and then converted to window coordinates.
    // For example, bounds 0,0,100×40 with fx 0.25 and fy 1 give (25, 40) in the view before the
    // conversion.
    const ui::Rect b = view->bounds();
    const ui::Point p =
        view->convertToWindow({b.minX() + b.width() * fx, b.minY() + b.height() * fy});
    return Point{static_cast<float>(p.x), static_cast<float>(p.y)};
}

// Every phase uses touch index 0, so a script drives a single finger.
void AppScriptTarget::touch(ScriptCommand::Phase phase, float x, float y) {
    switch (phase) {
    case ScriptCommand::Phase::down:
        Shell::shared().touchDown(0, x, y);
        return;
    case ScriptCommand::Phase::move:
        Shell::shared().touchMoved(0, x, y);
        return;
    case ScriptCommand::Phase::up:
        Shell::shared().touchUp(0, x, y);
        return;
    }
}

void AppScriptTarget::orientation(int orientation) {
    Shell::shared().setDeviceOrientation(orientation);
}

void AppScriptTarget::background() {
    Shell::shared().enterBackground();
}
void AppScriptTarget::activate() {
    Shell::shared().becomeActive();
}

// An empty hook answers false.
bool AppScriptTarget::interruptAudio() {
    return hooks_.interruptAudio ? hooks_.interruptAudio() : false;
}

void AppScriptTarget::memoryWarning() {
    Shell::shared().memoryWarning();
}

// The result is false only when there is no loader hook. If the samples are already loaded, resume
// runs at once. Otherwise the shell holds the clock until the hook answers true, for at most
// kWaitLoadedLimitSeconds.
bool AppScriptTarget::waitLoaded(std::function<void()> resume) {
    if (!hooks_.samplesLoaded) {
        return false;
    }
    if (hooks_.samplesLoaded()) {
        resume();
        return true;
    }
    Shell::shared().holdClockUntil(hooks_.samplesLoaded, std::move(resume),
                                   kWaitLoadedLimitSeconds);
    return true;
}

bool AppScriptTarget::viewTakesTouches(const std::string& id) {
    ui::Window* window = ui::Window::keyWindow();
    ui::View* view = window ? window->viewWithId(id) : nullptr;
    if (view == nullptr) {
        return false;
    }
    // The centre goes to window coordinates and back through the window so that hitTest gets a
    // point in the window's space. The answer is true only if the topmost hit is the view itself
    // or lies inside it, so a covered view answers false.
    const ui::Point centre = view->convertToWindow(view->bounds().center());
    const ui::View* hit = window->hitTest(window->convertFromWindow(centre));
    return hit != nullptr && hit->isDescendantOf(view);
}

std::optional<std::string> AppScriptTarget::stateField(const std::string& field) {
    const auto snapshot = hooks_.state.snapshot();
    const auto it = snapshot.find(field);
    if (it == snapshot.end()) {
        return std::nullopt;
    }
    // dump() writes the field as JSON text, the form in which a wait-state value is kept, so the
    // two can be compared as strings.
    return it->dump();
}

void AppScriptTarget::screenshot(const std::string& path) {
    Shell::shared().screenshot(path);
}

bool AppScriptTarget::writeState(const std::string& path) {
    return hooks_.state.write(path);
}

void AppScriptTarget::quit() {
    Shell::shared().requestQuit();
}
