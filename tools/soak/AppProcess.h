#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// One run of the app as a child process, its standard error going to a file.
class AppProcess {
public:
    AppProcess(const std::vector<std::string>& argv, const std::string& logPath);
    ~AppProcess();
    AppProcess(const AppProcess&) = delete;
    AppProcess& operator=(const AppProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // True once the process has ended (then status() tells how).
    bool poll();
    // Waits up to `seconds` for the end; then asks it to stop (SIGTERM) and, 10 s later,
    // ends it (SIGKILL). True when it ended by itself.
    bool waitOrStop(double seconds);
    // "exit 0", "exit 3", "signal 11 (Segmentation fault)"; empty while running.
    std::string status() const;
    bool endedCleanly() const { return ended_ && WIFEXITED(raw_) && WEXITSTATUS(raw_) == 0; }
    // Resident memory in bytes from /proc, 0 when it cannot be read.
    long residentBytes() const;

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    int raw_ = 0;
};
