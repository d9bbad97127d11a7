#pragma once

// Runs of the app itself as a child process: its stderr to a file in a folder of the test's
// own, a script and a defaults file there, the exit status waited for with a bound.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

class AppRun : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        out = fs::current_path() / "app_out" / info->name();
        fs::remove_all(out);
        fs::create_directories(out);
    }

    fs::path writeScript(const std::string& text) {
        fs::path p = out / "script.txt";
        std::ofstream(p) << text;
        return p;
    }

    // Scripts end their runs with quit, or the test ends them with a signal; --seconds only
    // ends a run that would otherwise never end, long after a loaded machine has done its part.
    std::vector<std::string> headlessArgs(const fs::path& script) const {
        return {"--headless", "--audio",    "null",
                "--midi",     "none",       "--script",
                script,       "--defaults", (out / "defaults.json").string(),
                "--seconds",  "600"};
    }

    pid_t start(std::vector<std::string> args) {
        args.insert(args.begin(), ONDIX_EXECUTABLE);
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        std::string log = (out / "stderr.txt").string();
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        std::string printed = (out / "stdout.txt").string();
        posix_spawn_file_actions_addopen(&actions, 1, printed.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        pid_t pid = -1;
        int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        return rc == 0 ? pid : -1;
    }

    // Exit status, or -1 when the run had to be killed after `limit`. Without a limit the
    // run's own end is waited for (a virtual-time script ends with its quit however slowly
    // the machine renders it); the test's time limit is the bound.
    static int wait(pid_t pid, std::optional<std::chrono::seconds> limit = std::nullopt) {
        int status = 0;
        if (!limit) {
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        auto end = std::chrono::steady_clock::now() + *limit;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    int runScript(const std::string& script, std::vector<std::string> extra = {}) {
        auto args = headlessArgs(writeScript(script));
        args.insert(args.end(), extra.begin(), extra.end());
        pid_t pid = start(args);
        return pid > 0 ? wait(pid) : -2;
    }

    std::string stdoutText() const {
        std::ifstream in(out / "stdout.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string stderrText() const {
        std::ifstream in(out / "stderr.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    nlohmann::json readJson(const fs::path& p) const {
        std::ifstream in(p);
        return nlohmann::json::parse(in, nullptr, false);
    }

    fs::path out;
};
