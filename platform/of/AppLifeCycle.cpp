/*
 * Keeps the app's phone-style state and moves it along fixed paths: active goes through inactive
 * to background, and inactive or background returns to active. Where the Client has a hook for a
 * step it is called first, and then the step's notification is posted with sender_ on the default
 * NotificationCenter. The public entry points filter out requests that have nothing to do, and the
 * private resignActive, toBackground and toActive carry out the changes. Going to the background
 * and terminating both flush the user defaults.
 */
#include "platform/of/AppLifeCycle.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/of/AppNotifications.h"

namespace platform::of {

const char* AppLifeCycle::stateName(AppState state) {
    switch (state) {
    case AppState::notRunning:
        return "not running";
    case AppState::active:
        return "active";
    case AppState::inactive:
        return "inactive";
    case AppState::background:
        return "background";
    }
    return "?";
}

// Only the quit flag and the failure are reset; the state is set by launched().
void AppLifeCycle::beginRun() {
    quitting_ = false;
    failedStatus_.reset();
}

// Forcing inactive first lets toActive, which ignores notRunning, go through; no
// will-enter-foreground is posted, since the state is not background.
void AppLifeCycle::launched() {
    state_ = AppState::inactive;
    toActive();
}

void AppLifeCycle::post(const char* name) const {
    NotificationCenter::defaultCenter().post(name, sender_);
}

void AppLifeCycle::resignActive() {
    // Only from active; the client hears before the notification goes out.
    if (state_ != AppState::active) {
        return;
    }
    state_ = AppState::inactive;
    client_.resigningActive();
    post(kAppWillResignActiveNotification);
}

void AppLifeCycle::toBackground() {
    // From active this resigns first, so observers see will-resign and then did-enter-background;
    // from background or notRunning the state check below stops it.
    resignActive();
    if (state_ != AppState::inactive) {
        return;
    }
    state_ = AppState::background;
    post(kAppDidEnterBackgroundNotification);
    // Saved on the way out, as a phone does, so a killed background app loses nothing.
    UserDefaults::standard().synchronize();
}

void AppLifeCycle::toActive() {
    if (state_ == AppState::active || state_ == AppState::notRunning) {
        return;
    }
    // The foreground notice is posted only when returning from the background, not from inactive.
    if (state_ == AppState::background) {
        post(kAppWillEnterForegroundNotification);
    }
    state_ = AppState::active;
    client_.becomingActive();
    post(kAppDidBecomeActiveNotification);
}

void AppLifeCycle::enterBackground() {
    if (state_ == AppState::background || state_ == AppState::notRunning) {
        log("shell: enter background while %s: nothing to do", stateName(state_));
        return;
    }
    toBackground();
}

void AppLifeCycle::becomeActive() {
    if (state_ == AppState::active || state_ == AppState::notRunning) {
        log("shell: become active while %s: nothing to do", stateName(state_));
        return;
    }
    toActive();
}

// Hiding while in the background or not running is ignored quietly, unlike enterBackground, which
// logs.
void AppLifeCycle::windowHidden() {
    if (state_ == AppState::active || state_ == AppState::inactive) {
        toBackground();
    }
}

void AppLifeCycle::windowShown() {
    if (state_ == AppState::background || state_ == AppState::inactive) {
        toActive();
    }
}

void AppLifeCycle::terminate() {
    // Will-terminate is posted even from background or notRunning, where toBackground does
    // nothing; the defaults are synchronized again after its observers have run.
    toBackground();
    post(kAppWillTerminateNotification);
    UserDefaults::standard().synchronize();
}

// Only sets the flag; the loop acts once the client has woken it.
void AppLifeCycle::requestQuit() {
    quitting_ = true;
    client_.quitRequested();
}

void AppLifeCycle::failLaunch(int status) {
    // The part that failed has said why, in one line.
    failedStatus_ = status;
    requestQuit();
}

} // namespace platform::of
