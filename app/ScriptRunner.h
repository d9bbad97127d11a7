#pragma once

#include "app/AutomationScript.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Timer;
}

// What script commands act on. The desktop app implements it over the shell, the view
// layer and the engine; tests implement it with a recorder. A command whose part of the app
// does not exist yet answers false and the runner logs it.
class ScriptTarget {
public:
    struct Point {
        float x = 0.0f;
        float y = 0.0f;
    };

    virtual ~ScriptTarget() = default;

    // Centre of the view with that automation id, in window points; nothing when no view
    // has it.
    virtual std::optional<Point> viewCenter(const std::string& id) = 0;
    // The point at fractions (fx, fy) of that view's bounds (0.5, 0.5: its centre), in window
    // points; nothing when no view has the id or the target cannot place fractions.
    virtual std::optional<Point> viewPoint(const std::string& id, float fx, float fy) {
        (void)id, (void)fx, (void)fy;
        return std::nullopt;
    }
    // A touch of id 0, in points, through the shell's touch chain.
    virtual void touch(ScriptCommand::Phase phase, float x, float y) = 0;
    virtual void orientation(int orientation) = 0;
    virtual void background() = 0;
    virtual void activate() = 0;
    virtual bool interruptAudio() = 0;
    virtual void memoryWarning() = 0;
    // Calls `resume` on the main thread once the samples are loaded (at once when they are),
    // holding the virtual clock still until then. False when nothing loads samples.
    virtual bool waitLoaded(std::function<void()> resume) = 0;
    // True when the view with that id is in the key window and a touch at its centre would
    // reach it (nothing lies over it, neither it nor a superview is hidden or transparent).
    virtual bool viewTakesTouches(const std::string& id) = 0;
    // The state field's value as compact JSON; nothing when no field has that name.
    virtual std::optional<std::string> stateField(const std::string& field) = 0;
    virtual void screenshot(const std::string& path) = 0;
    virtual bool writeState(const std::string& path) = 0;
    virtual void quit() = 0;
};

// Runs a script on the main run loop: each command at its time of the clock (virtual or
// real), in file order among equal times. While a wait-loaded, wait-view or wait-state waits,
// the commands that come due wait too, and then run in their order.
class ScriptRunner {
public:
    // How long a wait-view or wait-state waits, in seconds of the clock, before it gives up
    // (one line) and lets the following commands run: far beyond what a view's fade takes on
    // a loaded machine.
    static constexpr double kWaitLimitSeconds = 60.0;
    // A drag is a down at the view's centre, this many moves one frame apart along the
    // straight line to the destination, and an up there one frame after the last move.
    static constexpr int kDragMoves = 10;
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    explicit ScriptRunner(ScriptTarget& target) : target_(target) {}
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Schedules every command at its time; a time already past runs at the next turn.
    void schedule(std::vector<ScriptCommand> commands);
    // Runs one command now.
    void run(const ScriptCommand& command);
    // True when no command (nor drag step) waits to run.
    bool isIdle() const;
    bool isWaiting() const { return waiting_; }

private:
    void later(double delay, std::function<void()> fn);
    // Runs fn now, or after the wait-loaded in progress.
    void perform(std::function<void()> fn);
    void execute(const ScriptCommand& c);
    void drag(const ScriptCommand& c);
    void resume();
    // Holds the commands that come due until `holds` answers true, checked once a frame.
    void waitUntil(const ScriptCommand& c, std::function<bool()> holds,
                   std::function<std::string()> why);

    ScriptTarget& target_;
    std::vector<std::shared_ptr<platform::Timer>> timers_;
    bool waiting_ = false;
    std::vector<std::function<void()>> deferred_;
    // Cleared on destruction, so a late resume finds no runner.
    std::shared_ptr<ScriptRunner*> self_ = std::make_shared<ScriptRunner*>(this);
};
