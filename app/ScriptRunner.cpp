/*
 * Runs automation scripts against a target. schedule sorts the commands by time and sets a
 * run-loop timer for each, and each command runs through perform, which holds commands back while
 * a wait is in progress. A wait (samples loaded, a view taking touches, a state field's value)
 * sets waiting_ and ends in resume, which replays the held commands in order. Timers are kept in
 * timers_ so the destructor can cancel them, and callbacks that may outlive the runner reach it
 * through the weak self_ handle.
 */
#include "app/ScriptRunner.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cstdio>

namespace {

void logFailure(const ScriptCommand& c, const char* why) {
    platform::log("script line %d (%s): %s", c.line, c.text.c_str(), why);
}

} // namespace

// Clearing the pointer held in self_ makes any waitLoaded callback still held by the target find
// null and do nothing; cancelling the timers stops the rest.
ScriptRunner::~ScriptRunner() {
    *self_ = nullptr;
    for (auto& t : timers_) {
        t->invalidate();
    }
}

// Spent timers are pruned on each call, so timers_ does not grow with the script. A negative
// delay, from a command already due, becomes zero.
void ScriptRunner::later(double delay, std::function<void()> fn) {
    std::erase_if(timers_, [](const auto& t) { return !t->isValid(); });
    timers_.push_back(
        platform::RunLoop::main().performAfterDelay(std::max(0.0, delay), std::move(fn)));
}

// `at` is an absolute clock time compared with now, so commands already in the past run at once,
// in sorted order.
void ScriptRunner::schedule(std::vector<ScriptCommand> commands) {
    double now = platform::Clock::now();
    // Stable: equal times keep file order, which the run loop then keeps too.
    std::stable_sort(commands.begin(), commands.end(),
                     [](const auto& a, const auto& b) { return a.at < b.at; });
    for (auto& c : commands) {
        double delay = c.at - now;
        // commands is taken by value, so moving each command into its closure leaves the caller's
        // list as it was.
        later(delay, [this, c = std::move(c)] { run(c); });
    }
}

// Idle only when nothing is held back and no timer is pending, which includes a running waitUntil
// poll.
bool ScriptRunner::isIdle() const {
    return deferred_.empty() &&
           std::none_of(timers_.begin(), timers_.end(), [](const auto& t) { return t->isValid(); });
}

// A command or drag step that arrives during a wait queues behind it, so script order is kept.
void ScriptRunner::perform(std::function<void()> fn) {
    if (waiting_) {
        deferred_.push_back(std::move(fn));
    } else {
        fn();
    }
}

void ScriptRunner::resume() {
    waiting_ = false;
    // A deferred wait-loaded may start waiting again; what follows it stays deferred.
    auto pending = std::move(deferred_);
    deferred_.clear();
    for (size_t i = 0; i < pending.size(); ++i) {
        if (waiting_) {
            deferred_.insert(deferred_.end(), std::make_move_iterator(pending.begin() + i),
                             std::make_move_iterator(pending.end()));
            return;
        }
        pending[i]();
    }
}

void ScriptRunner::run(const ScriptCommand& c) {
    perform([this, c] { execute(c); });
}

void ScriptRunner::execute(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    switch (c.kind) {
    case K::tap: {
        // With atFraction the tap goes to a point at fractions of the view, otherwise to its
        // centre. A tap is a down and an up at the same point, with no delay between them.
        auto p = c.atFraction ? target_.viewPoint(c.id, c.fx, c.fy) : target_.viewCenter(c.id);
        if (!p) {
            logFailure(c, "no view has that id");
            return;
        }
        target_.touch(ScriptCommand::Phase::down, p->x, p->y);
        target_.touch(ScriptCommand::Phase::up, p->x, p->y);
        return;
    }
    case K::touch:
        target_.touch(c.phase, c.x, c.y);
        return;
    case K::drag:
        drag(c);
        return;
    case K::orientation:
        target_.orientation(c.orientation);
        return;
    case K::background:
        target_.background();
        return;
    case K::activate:
        target_.activate();
        return;
    case K::interruptAudio:
        if (!target_.interruptAudio()) {
            logFailure(c, "no audio interruption to simulate in this build");
        }
        return;
    case K::memoryWarning:
        target_.memoryWarning();
        return;
    case K::waitLoaded: {
        waiting_ = true;
        // The weak handle lets the completion reach the runner only while it lives, because the
        // destructor nulls the pointer it holds.
        std::weak_ptr<ScriptRunner*> self = self_;
        bool available = target_.waitLoaded([self] {
            if (auto runner = self.lock(); runner && *runner) {
                (*runner)->resume();
            }
        });
        // When nothing can load, waiting ends at once and the next command runs as usual.
        if (!available) {
            waiting_ = false;
            logFailure(c, "nothing loads samples in this build");
        }
        return;
    }
    case K::waitView:
        waitUntil(
            c, [this, id = c.id] { return target_.viewTakesTouches(id); },
            [] { return std::string("no view with that id takes touches"); });
        return;
    case K::waitState:
        // The field is compared with the expected text on each poll, and a missing field never
        // matches.
        waitUntil(
            c, [this, c] { return target_.stateField(c.id) == c.value; },
            [this, c] {
                auto now = target_.stateField(c.id);
                return now ? "the field is " + *now : std::string("no state field has that name");
            });
        return;
    case K::screenshot:
        target_.screenshot(c.path);
        return;
    case K::state:
        if (!target_.writeState(c.path)) {
            logFailure(c, "the state could not be written");
        }
        return;
    case K::quit:
        target_.quit();
        return;
    }
}

void ScriptRunner::waitUntil(const ScriptCommand& c, std::function<bool()> holds,
                             std::function<std::string()> why) {
    // A condition that already holds costs no timer and no wait.
    if (holds()) {
        return;
    }
    waiting_ = true;
    const double giveUp = platform::Clock::now() + kWaitLimitSeconds;
    std::erase_if(timers_, [](const auto& t) { return !t->isValid(); });
    // Polls every frame until the condition holds or kWaitLimitSeconds pass. Either way the timer
    // stops itself and resume releases the held commands, so a timed-out wait is logged but does
    // not stall the script.
    timers_.push_back(platform::RunLoop::main().scheduleTimer(
        kFrameSeconds, true,
        [this, c, holds = std::move(holds), why = std::move(why), giveUp](platform::Timer& t) {
            const bool held = holds();
            if (!held && platform::Clock::now() < giveUp) {
                return;
            }
            t.invalidate();
            if (!held) {
                char limit[64];
                std::snprintf(limit, sizeof limit, "gave up after %g s: ", kWaitLimitSeconds);
                logFailure(c, (limit + why()).c_str());
            }
            resume();
        }));
}

// The down goes out at once, then kDragMoves moves follow one frame apart, evenly spaced along the
// straight line, and the up lands at the end point one frame after the last move. Example: 4 moves
// from (0, 0) to (100, 0) go to x 25, 50, 75 and 100.
void ScriptRunner::drag(const ScriptCommand& c) {
    auto from = target_.viewCenter(c.id);
    if (!from) {
        logFailure(c, "no view has that id");
        return;
    }
    ScriptTarget::Point to{c.x, c.y};
    // A target id, when given, overrides the command's x and y.
    if (!c.targetId.empty()) {
        auto target = target_.viewCenter(c.targetId);
        if (!target) {
            logFailure(c, "no view has the target id");
            return;
        }
        to = *target;
    }
    target_.touch(ScriptCommand::Phase::down, from->x, from->y);
    for (int k = 1; k <= kDragMoves; ++k) {
        float t = static_cast<float>(k) / kDragMoves;
        float x = from->x + (to.x - from->x) * t;
        float y = from->y + (to.y - from->y) * t;
        later(k * kFrameSeconds, [this, x, y] {
            // Each step goes through perform, so a wait that starts meanwhile holds back the rest
            // of the drag.
            perform([this, x, y] { target_.touch(ScriptCommand::Phase::move, x, y); });
        });
    }
    later((kDragMoves + 1) * kFrameSeconds, [this, to] {
        perform([this, to] { target_.touch(ScriptCommand::Phase::up, to.x, to.y); });
    });
}
