#pragma once

#include "app/ScriptRunner.h"

#include <functional>

// The script's commands acted out on the running app: touches, orientation and life cycle
// through the shell, views found through the view layer, state through StateDump. The parts
// that come later plug in through the hooks; an empty hook means "not in this build".
class AppScriptTarget final : public ScriptTarget {
public:
    struct Hooks {
        std::function<std::optional<Point>(const std::string& id)> viewCenter;
        std::function<bool()> interruptAudio;
        std::function<bool()> samplesLoaded;
    };

    // How long wait-loaded waits before it gives up (logged).
    static constexpr double kWaitLoadedLimitSeconds = 300.0;

    explicit AppScriptTarget(Hooks hooks) : hooks_(std::move(hooks)) {}
    Hooks& hooks() { return hooks_; }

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
    void screenshot(const std::string& path) override;
    bool writeState(const std::string& path) override;
    void quit() override;

private:
    Hooks hooks_;
};
