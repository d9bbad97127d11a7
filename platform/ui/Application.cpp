/*
 * Supports the application singleton. It stores the idle-timer flag and passes it to the shell's
 * handler. It opens addresses with a set opener, or else by spawning xdg-open, and checks PATH for
 * xdg-open when no opener is set. It forwards memory warnings to every live view controller and
 * percent-encodes query text.
 */
#include "platform/ui/Application.h"

#include "platform/foundation/Log.h"
#include "platform/ui/ViewController.h"

#include <spawn.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

extern char** environ;

namespace ui {

namespace {

// Splits PATH on ':' and checks each directory for an executable xdg-open. For example,
// "/usr/bin::/bin" checks /usr/bin, then ., then /bin. If PATH is unset, the answer is false.
bool xdgOpenOnPath() {
    const char* path = std::getenv("PATH");
    if (!path) {
        return false;
    }
    std::string_view rest = path;
    while (true) {
        const std::size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        // An empty entry means the current directory.
        const std::string candidate =
            (dir.empty() ? std::string(".") : std::string(dir)) + "/xdg-open";
        if (access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
        if (colon == std::string_view::npos) {
            return false;
        }
        rest.remove_prefix(colon + 1);
    }
}

bool spawnXdgOpen(const std::string& url) {
    std::string program = "xdg-open";
    std::string argument = url;
    // posix_spawnp needs mutable char pointers, so the name and address are copied into strings.
    // The address is passed as a single argument.
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int err = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (err != 0) {
        platform::log("could not open %s: xdg-open failed to start (error %d)", url.c_str(), err);
        return false;
    }
    // Reap the child so that it leaves no zombie behind.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

} // namespace

Application& Application::shared() {
    static Application app;
    return app;
}

void Application::setIdleTimerDisabled(bool disabled) {
    idleTimerDisabled_ = disabled;
    if (idleHandler_) {
        idleHandler_(disabled);
    }
}

void Application::setIdleTimerHandler(std::function<void(bool)> handler) {
    idleHandler_ = std::move(handler);
}

bool Application::openURL(const std::string& url) {
    if (opener_) {
        return opener_(url);
    }
    return spawnXdgOpen(url);
}

void Application::setURLOpener(std::function<bool(const std::string&)> opener) {
    opener_ = std::move(opener);
}

bool Application::canOpenURLs() const {
    return opener_ ? true : xdgOpenOnPath();
}

void Application::reportOpenerOnce() {
    if (openerReported_) {
        return;
    }
    // The flag is set before the check, so the message is logged at most once, even if an opener
    // is set later.
    openerReported_ = true;
    if (!canOpenURLs()) {
        platform::log("sharing and store pages unavailable: no xdg-open on PATH to open their "
                      "addresses (Debian package xdg-utils)");
    }
}

void Application::sendMemoryWarning() {
    ViewController::forEachLive([](ViewController& c) { c.didReceiveMemoryWarning(); });
}

std::string urlEncode(const std::string& text) {
    std::string out;
    // Reserves for the worst case, where every byte becomes three characters.
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' ||
                                c == '~';
        if (unreserved) {
            out += ch;
        } else {
            char buf[4];
            // Each byte is encoded on its own: "a b/é" in UTF-8 becomes "a%20b%2F%C3%A9". The
            // buffer holds "%XX" plus the terminating NUL.
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

} // namespace ui
