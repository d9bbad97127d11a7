/*
 * Keeps a process-wide, mutex-guarded list of observers and delivers posts to them on the main
 * thread. post() from another thread reposts itself to the main run loop. On the main thread it
 * copies the matching handlers under the lock, then calls them with the lock released, so handlers
 * may add or remove observers. Handlers are held by shared pointer, so one removed during delivery
 * stays alive until its call returns.
 */
#include "platform/foundation/NotificationCenter.h"

#include "platform/foundation/RunLoop.h"

#include <memory>
#include <mutex>
#include <vector>

namespace platform {

namespace {

struct Observer {
    ObserverToken token;
    std::string name;
    // Compared by address only; nullptr matches every sender.
    const void* sender;
    // Shared so that a delivery in progress survives the observer's removal.
    std::shared_ptr<NotificationCenter::Handler> handler;
};

struct Registry {
    std::mutex mutex;
    std::vector<Observer> observers;
    // Starts at 1 and only grows, so a removed token is never handed out again.
    ObserverToken nextToken = 1;
};

Registry& registry() {
    static Registry r;
    return r;
}

// Rechecked before each call, because the target list is a snapshot taken before any handler ran.
bool isRegistered(Registry& r, ObserverToken token) {
    std::lock_guard lock(r.mutex);
    for (const auto& o : r.observers) {
        if (o.token == token) {
            return true;
        }
    }
    return false;
}

} // namespace

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

ObserverToken NotificationCenter::addObserver(std::string name, const void* sender,
                                              Handler handler) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    ObserverToken token = r.nextToken++;
    r.observers.push_back(
        Observer{token, std::move(name), sender, std::make_shared<Handler>(std::move(handler))});
    return token;
}

void NotificationCenter::removeObserver(ObserverToken token) {
    Registry& r = registry();
    std::shared_ptr<Handler> removed; // released outside the lock
    // The lock is declared after removed, so it is released first and the handler is destroyed
    // unlocked.
    std::lock_guard lock(r.mutex);
    for (auto it = r.observers.begin(); it != r.observers.end(); ++it) {
        if (it->token == token) {
            removed = std::move(it->handler);
            r.observers.erase(it);
            break;
        }
    }
}

void NotificationCenter::post(std::string_view name, const void* object, std::any value) {
    RunLoop& loop = RunLoop::main();
    if (!loop.isMainThread()) {
        // Observers live on the main thread: hand the notification over to it.
        loop.post([this, n = std::string(name), object, v = std::move(value)]() mutable {
            // The name is copied because the view may not outlive the caller; rerun on the main
            // thread, this call takes the delivery branch.
            post(n, object, std::move(v));
        });
        return;
    }
    Notification note{std::string(name), object, std::move(value)};
    Registry& r = registry();
    std::vector<std::pair<ObserverToken, std::shared_ptr<Handler>>> targets;
    {
        std::lock_guard lock(r.mutex);
        for (const auto& o : r.observers) {
            if (o.name == note.name && (o.sender == nullptr || o.sender == object)) {
                targets.emplace_back(o.token, o.handler);
            }
        }
    }
    // Handlers run in the order they were added, since observers are only appended and erase keeps
    // the order.
    for (const auto& [token, handler] : targets) {
        // An observer removed by an earlier handler of this post hears nothing more.
        if (isRegistered(r, token) && *handler) {
            (*handler)(note);
        }
    }
}

void NotificationCenter::reset() {
    Registry& r = registry();
    std::vector<Observer> dropped;
    std::lock_guard lock(r.mutex);
    // The observers are destroyed with dropped after the lock is released, because dropped is
    // declared first.
    dropped.swap(r.observers);
}

} // namespace platform
