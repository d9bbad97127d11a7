#pragma once

#include <optional>

namespace platform::of {

enum class AppState { notRunning, active, inactive, background };

// The app's states as a phone knows them (active, inactive, background) and their
// notifications on the default NotificationCenter, the way out of a run (background, will
// terminate, defaults flushed), quit requests and a launch that failed. Knows neither SDL nor
// the window: the shell stops and starts the frames in the Client calls. Main thread only.
class AppLifeCycle {
public:
    class Client {
    public:
        virtual ~Client() = default;
        // Before the resign notification: frames stop, touches are cancelled, the app hears.
        virtual void resigningActive() = 0;
        // Before the did-become-active notification: frames start, the app hears.
        virtual void becomingActive() = 0;
        // After requestQuit: wake the loop so that it sees the request.
        virtual void quitRequested() = 0;
    };

    // `sender` is the notifications' sender (the shell's application object).
    AppLifeCycle(Client& client, const void* sender) : client_(client), sender_(sender) {}

    AppState state() const { return state_; }
    static const char* stateName(AppState state);

    // A new run: not quitting, no failure. launched() then makes the shown window's app active.
    void beginRun();
    void launched();
    // The run is over (the window closes).
    void ended() { state_ = AppState::notRunning; }

    // From scripts and callers: logged and ignored where there is nothing to do.
    void enterBackground();
    void becomeActive();
    // The window was minimised or hidden, restored or shown.
    void windowHidden();
    void windowShown();
    // The way out of a normal run: background, will terminate, user defaults flushed.
    void terminate();
    void post(const char* name) const;

    void requestQuit();
    bool isQuitting() const { return quitting_; }
    // The launch cannot go on: the run ends with `status`, with no way out of the life cycle.
    void failLaunch(int status);
    const std::optional<int>& failedStatus() const { return failedStatus_; }

private:
    void resignActive();
    void toBackground();
    void toActive();

    Client& client_;
    const void* sender_;
    AppState state_ = AppState::notRunning;
    bool quitting_ = false;
    std::optional<int> failedStatus_;
};

} // namespace platform::of
