#pragma once

#include <functional>
#include <string>

namespace ui {

// The application object of the view layer: the idle timer, opening addresses in the browser
// and memory warnings. (The life-cycle notifications are the shell's: platform/of.)
class Application {
public:
    static Application& shared();

    // Keeping the screen awake: stored, and passed to the shell's handler (which tells SDL).
    void setIdleTimerDisabled(bool disabled);
    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerHandler(std::function<void(bool disabled)> handler);

    // Opens an address with xdg-open (an argument vector, never a shell). The shell may set
    // another opener (headless runs log the address instead). Returns whether it started.
    bool openURL(const std::string& url);
    void setURLOpener(std::function<bool(const std::string& url)> opener);
    // Whether an address could be opened at all: an opener was set, or xdg-open is an
    // executable on PATH.
    bool canOpenURLs() const;
    // Logs once per process, when nothing can open addresses, that sharing and the store pages
    // are unavailable and why (the buttons then do nothing, as a missing service does).
    void reportOpenerOnce();

    // Calls didReceiveMemoryWarning on every live view controller, oldest first (main
    // thread). The shell calls it along with its own memory-warning notification.
    void sendMemoryWarning();

private:
    Application() = default;
    bool idleTimerDisabled_ = false;
    std::function<void(bool)> idleHandler_;
    std::function<bool(const std::string&)> opener_;
    bool openerReported_ = false;
};

// Percent-encodes everything but unreserved characters (RFC 3986), for query values.
std::string urlEncode(const std::string& text);

} // namespace ui
