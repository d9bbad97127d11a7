#pragma once

// Runs of the app itself as a child process: its stderr to a file in a folder of the test's
// own, a script and a defaults file there, the exit status waited for with a bound.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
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

    // Standard output and error go to files in `out`, or both to `outputFd` when given. The
    // app starts with SIGPIPE's default action even when the test runner ignores it: what
    // becomes of a closed output is the app's own doing.
    pid_t start(std::vector<std::string> args, int outputFd = -1) {
        args.insert(args.begin(), ONDIX_EXECUTABLE);
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        std::string log = (out / "stderr.txt").string();
        std::string printed = (out / "stdout.txt").string();
        if (outputFd >= 0) {
            posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
            posix_spawn_file_actions_adddup2(&actions, outputFd, 2);
        } else {
            posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                             0644);
            posix_spawn_file_actions_addopen(&actions, 1, printed.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
        }
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        pid_t pid = -1;
        int rc = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
        posix_spawnattr_destroy(&attributes);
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

    // A real-time run whose random button set the row, started and waited for until its
    // state is in `ready`; -1 when it did not get there within a minute.
    pid_t startPlayedRun(const fs::path& ready) {
        fs::remove(out / "defaults.json");
        fs::remove(ready);
        pid_t pid = start(headlessArgs(writeScript("at 0.1 wait-loaded\n"
                                                   "at 0.2 wait-view randomButton\n"
                                                   "at 0.2 tap randomButton\n"
                                                   "at 0.3 state " +
                                                   ready.string() + "\n")));
        if (pid <= 0) {
            return -1;
        }
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!fs::exists(ready) && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!fs::exists(ready)) {
            kill(pid, SIGKILL);
            wait(pid);
            return -1;
        }
        return pid;
    }

    // The exit save holds the full row of the state in `ready` and the next launch's scene.
    void expectRowAndNextSceneSaved(const fs::path& ready) const {
        const auto state = readJson(ready);
        const auto saved = readJson(out / "defaults.json");
        ASSERT_TRUE(state.is_object()) << "the state dump";
        ASSERT_TRUE(saved.is_object()) << "the exit save";
        EXPECT_EQ(std::count(state["row"].begin(), state["row"].end(), -1), 0);
        EXPECT_EQ(saved["SeqArrayForStore"], state["row"]);
        EXPECT_EQ(saved["sceneNum"], (state["sceneNum"].get<int>() + 1) % 3) << "the next scene";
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
