#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

// A JACK server on the dummy driver of a test's own, under its own name, so the shared one
// keeps running for the other tests. JACK_DEFAULT_SERVER names it while the object lives.
class PrivateJackServer {
public:
    // `rate` and `period`: the dummy driver's sample rate and buffer size.
    explicit PrivateJackServer(std::string name, unsigned rate = 44100, unsigned period = 512);
    ~PrivateJackServer();
    PrivateJackServer(const PrivateJackServer&) = delete;
    PrivateJackServer& operator=(const PrivateJackServer&) = delete;

    // Starts the server and waits (up to `seconds`) until it answers clients. A server that
    // does not answer in time is still running, until the next start, stop, kill or the end.
    bool start(double seconds);
    // Asks the server to end, as a user stopping it would, and reaps it.
    void stop();
    // Ends the server at once, as a crash or a user's kill would, and reaps it.
    void kill();

private:
    void end(int signal);

    std::string name_;
    std::string rate_;
    std::string period_;
    pid_t pid_ = -1;
    bool everStarted_ = false;
    std::optional<std::string> previous_;
};
