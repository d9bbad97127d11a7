#pragma once

#include "app/ScriptRunner.h"
#include "platform/of/AppLaunch.h"

#include <functional>

// The script's commands acted out on the running app: touches, orientation and life cycle
// through the shell; views, the audio interruption, the loader and the state through the
// automation hooks that the parts of the app fill in (an empty hook: not in this run).
class AppScriptTarget final : public ScriptTarget {
public:
    // How long wait-loaded waits before it gives up (logged).
    static constexpr double kWaitLoadedLimitSeconds = 300.0;

    // The hooks are usually the shell's (Shell::launch().hooks); they must outlive the target.
    explicit AppScriptTarget(platform::of::AutomationHooks& hooks) : hooks_(hooks) {}

    std::optional<Point> viewCenter(const std::string& id) override;
    // Found in the key window.
    std::optional<Point> viewPoint(const std::string& id, float fx, float fy) override;
    void touch(ScriptCommand::Phase phase, float x, float y) override;
    void orientation(int orientation) override;
    void background() override;
    void activate() override;
    bool interruptAudio() override;
    void memoryWarning() override;
    bool waitLoaded(std::function<void()> resume) override;
    // Hit-tested in the key window, as a tap would be.
    bool viewTakesTouches(const std::string& id) override;
    std::optional<std::string> stateField(const std::string& field) override;
    void screenshot(const std::string& path) override;
    bool writeState(const std::string& path) override;
    void quit() override;

private:
    platform::of::AutomationHooks& hooks_;
};
