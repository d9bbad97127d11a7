#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

struct Notification {
    std::string name;
    // The sender; observers may filter by it. Not owned.
    const void* object = nullptr;
    // A value carried with it (for example a bool for "midiSwitchNotification").
    std::any value;
};

using ObserverToken = std::uint64_t;

// Synchronous delivery on the main thread, observers by name and sender.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // sender nullptr: from any sender.
    ObserverToken addObserver(std::string name, const void* sender, Handler handler);
    void removeObserver(ObserverToken token);
    // Delivers at once to every matching observer, in the order they were added. Posted
    // from another thread, it is handed to the main thread and delivered at its next turn.
    void post(std::string_view name, const void* object = nullptr, std::any value = {});

    void reset(); // for tests
};

} // namespace platform
