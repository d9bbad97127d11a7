#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// A JACK server on the dummy driver of a test's own, under its own name, so the shared one
// keeps running for the other tests. JACK_DEFAULT_SERVER names it while the object lives.
class PrivateJackServer {
public:
    // How long a start may take on a loaded machine before the test gives up on the server.
    static constexpr double kStartSeconds = 60.0;

    // `rate` and `period`: the dummy driver's sample rate and buffer size.
    explicit PrivateJackServer(std::string name, unsigned rate = 44100, unsigned period = 512);
    ~PrivateJackServer();
    PrivateJackServer(const PrivateJackServer&) = delete;
    PrivateJackServer& operator=(const PrivateJackServer&) = delete;

    // Starts the server and waits (up to `seconds`) until it answers clients; a jackd that
    // exits before it answers ends the wait. A server that does not answer in time is still
    // running, until the next start, stop, kill or the end.
    bool start(double seconds = kStartSeconds);
    // Why the last start failed, with jackd's own last line (a registry full of stale entries
    // is named as such); empty after a start that succeeded.
    const std::string& failure() const { return failure_; }
    // Asks the server to end, as a user stopping it would, and reaps it.
    void stop();
    // Ends the server at once, as a crash or a user's kill would, and reaps it.
    void kill();

private:
    void end(int signal);
    std::vector<std::string> logLines() const;

    std::string name_;
    std::string rate_;
    std::string period_;
    std::string log_; // jackd's output of the latest start
    pid_t pid_ = -1;
    bool everStarted_ = false;
    std::string failure_;
    std::optional<std::string> previous_;
};
