/*
 * Runs a child program with its output logged and follows it until it ends. poll reaps the child
 * without blocking and sets ended_, which every later call checks. waitOrStop escalates from
 * waiting to SIGTERM, then to SIGKILL. The destructor does this with no grace period.
 */
#include "tools/soak/AppProcess.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

AppProcess::AppProcess(const std::vector<std::string>& argv, const std::string& logPath) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Order matters: stderr must be the log before it is duplicated onto stdout.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    // args[0] is used as a path, with no PATH search. A pid_ of -1 reads as ended in poll.
    if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) {
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
}

AppProcess::~AppProcess() {
    if (pid_ > 0 && !ended_) {
        waitOrStop(0.0);
    }
}

bool AppProcess::poll() {
    if (pid_ <= 0 || ended_) {
        return true;
    }
    if (waitpid(pid_, &raw_, WNOHANG) == pid_) {
        ended_ = true;
    }
    return ended_;
}

bool AppProcess::waitOrStop(double seconds) {
    using Clock = std::chrono::steady_clock;
    auto waitUntil = [this](Clock::time_point deadline) {
        // poll runs before the deadline check, so even a zero wait notices a finished child.
        while (!poll() && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return ended_;
    };
    if (waitUntil(Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(seconds)))) {
        return true;
    }
    kill(pid_, SIGTERM);
    if (!waitUntil(Clock::now() + std::chrono::seconds(10))) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &raw_, 0);
        ended_ = true;
    }
    // False means the child had to be stopped.
    return false;
}

std::string AppProcess::status() const {
    if (!ended_) {
        return pid_ > 0 ? "" : "not started";
    }
    if (WIFEXITED(raw_)) {
        return "exit " + std::to_string(WEXITSTATUS(raw_));
    }
    if (WIFSIGNALED(raw_)) {
        return "signal " + std::to_string(WTERMSIG(raw_)) + " (" + strsignal(WTERMSIG(raw_)) + ")";
    }
    return "ended";
}

long AppProcess::residentBytes() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            // "VmRSS:   1234 kB": stol skips the blanks and stops at the unit.
            return std::stol(line.substr(6)) * 1024;
        }
    }
    return 0;
}
