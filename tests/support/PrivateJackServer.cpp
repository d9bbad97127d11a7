/*
 * Runs a private jackd on the dummy driver as a child process. The constructor points
 * JACK_DEFAULT_SERVER at the server's name and creates a temporary log file. start() spawns jackd
 * with its output going to that log, then polls until a client can connect or the child exits. The
 * destructor kills it, starts and stops it once to clear JACK's registry, removes the log and
 * restores the variable. stop() and kill() both go through end(), which signals and reaps the
 * child.
 */
#include "tests/support/PrivateJackServer.h"

#include "tests/support/JackProbe.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Case-insensitive substring search, used to find jackd's registry-full line.
bool containsNoCase(const std::string& text, const std::string& part) {
    return std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           }) != text.end();
}

} // namespace

PrivateJackServer::PrivateJackServer(std::string name, unsigned rate, unsigned period)
    : name_(std::move(name)), rate_(std::to_string(rate)), period_(std::to_string(period)) {
    // Saved so the destructor can restore the caller's server name.
    if (const char* previous = std::getenv("JACK_DEFAULT_SERVER")) {
        previous_ = previous;
    }
    ::setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    const char* tmp = std::getenv("TMPDIR");
    // mkstemp replaces the X's with a unique name and creates the file. If that fails, log_ stays
    // empty and jackd's output goes to /dev/null.
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/ondix-private-jackd-XXXXXX";
    if (int fd = ::mkstemp(pattern.data()); fd >= 0) {
        ::close(fd);
        log_ = pattern;
    }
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
    if (!log_.empty()) {
        ::unlink(log_.c_str());
    }
    if (previous_) {
        ::setenv("JACK_DEFAULT_SERVER", previous_->c_str(), 1);
    } else {
        ::unsetenv("JACK_DEFAULT_SERVER");
    }
}

bool PrivateJackServer::start(double seconds) {
    // A server left over from an earlier start is killed first, so pid_ only ever tracks one
    // child.
    kill();
    failure_.clear();
    const char* argv[] = {"jackd", "-n",          name_.c_str(), "--no-realtime", "-d",   "dummy",
                          "-r",    rate_.c_str(), "-p",          period_.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const char* out = log_.empty() ? "/dev/null" : log_.c_str();
    posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // stderr is pointed at the same log, so jackd's error lines land next to its other output.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    // posix_spawnp searches PATH, which lets a test put its own jackd first; on failure pid is set
    // back to -1.
    if (posix_spawnp(&pid, "jackd", &actions, nullptr, const_cast<char**>(argv), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    if (pid <= 0) {
        failure_ = "jackd cannot be run (is it installed and on PATH?)";
        return false;
    }
    pid_ = pid;
    everStarted_ = true;
    int status = 0;
    const bool answered = waitFor(
        [&] {
            // WNOHANG reaps a child that has exited without blocking, so a jackd that dies early
            // ends the wait instead of running it out.
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1; // ended before it answered: nothing to wait for
                return true;
            }
            return jackServerRunning();
        },
        seconds);
    // Success needs both an answer and a live child; an exit during the wait counts as a failure.
    if (answered && pid_ > 0) {
        return true;
    }
    // jackd names a full registry, then says more about the failed start after it.
    const std::vector<std::string> lines = logLines();
    const auto full = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return containsNoCase(line, "too many servers already active");
    });
    // The registry-full line is preferred; otherwise jackd's last non-blank line is used, or
    // nothing when the log has no lines.
    const std::string said = full != lines.end() ? *full : lines.empty() ? "" : lines.back();
    if (full != lines.end()) {
        failure_ = "JACK's server registry is full of stale entries (a server killed with -9 "
                   "keeps its entry until a server of its name starts again): jackd said \"" +
                   said + "\"";
    } else if (pid_ <= 0) {
        failure_ = "jackd ended before it answered (" +
                   (WIFEXITED(status) ? "status " + std::to_string(WEXITSTATUS(status))
                                      : "signal " + std::to_string(WTERMSIG(status))) +
                   "): jackd said \"" + said + "\"";
    } else {
        failure_ = "jackd did not answer within " + std::to_string(static_cast<int>(seconds)) +
                   " s; its last line: \"" + said + "\"";
    }
    return false;
}

std::vector<std::string> PrivateJackServer::logLines() const {
    std::ifstream in(log_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // Lines made only of spaces, tabs or carriage returns are skipped.
        if (line.find_first_not_of(" \t\r") != std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

void PrivateJackServer::stop() {
    end(SIGTERM);
}

void PrivateJackServer::kill() {
    end(SIGKILL);
}

void PrivateJackServer::end(int signal) {
    // Nothing is running, or the child was already reaped, so a second stop or kill does nothing.
    if (pid_ <= 0) {
        return;
    }
    ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}
