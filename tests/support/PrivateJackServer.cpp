#include "tests/support/PrivateJackServer.h"

#include "tests/support/JackProbe.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

PrivateJackServer::PrivateJackServer(std::string name, unsigned rate, unsigned period)
    : name_(std::move(name)), rate_(std::to_string(rate)), period_(std::to_string(period)) {
    if (const char* previous = std::getenv("JACK_DEFAULT_SERVER")) {
        previous_ = previous;
    }
    ::setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
}

PrivateJackServer::~PrivateJackServer() {
    kill();
    // A server killed under its clients leaves its entry in JACK's server registry and a
    // shared memory segment behind; a clean start and stop with no clients clears both. A
    // restart that never answers is killed rather than left running past the test.
    if (everStarted_ && start(10.0)) {
        stop();
    }
    kill();
    if (previous_) {
        ::setenv("JACK_DEFAULT_SERVER", previous_->c_str(), 1);
    } else {
        ::unsetenv("JACK_DEFAULT_SERVER");
    }
}

bool PrivateJackServer::start(double seconds) {
    kill();
    const char* argv[] = {"jackd", "-n",          name_.c_str(), "--no-realtime", "-d",   "dummy",
                          "-r",    rate_.c_str(), "-p",          period_.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, "jackd", &actions, nullptr, const_cast<char**>(argv), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    if (pid <= 0) {
        return false;
    }
    pid_ = pid;
    everStarted_ = true;
    return waitFor(jackServerRunning, seconds);
}

void PrivateJackServer::stop() {
    end(SIGTERM);
}

void PrivateJackServer::kill() {
    end(SIGKILL);
}

void PrivateJackServer::end(int signal) {
    if (pid_ <= 0) {
        return;
    }
    ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}
