/*
 * Tests PrivateJackServer against a fake jackd script placed first on PATH. In the first test the
 * script hangs, so the object's end must leave no process alive. In the second it prints JACK's
 * registry-full message and exits, so withoutJack must fail or skip with jackd's words, depending
 * on ONDIX_REQUIRE_JACK. StandInJackd writes the script and a pid file that each run appends to,
 * and EnvScope sets and restores one variable around each case.
 */
#include "tests/support/PrivateJackServer.h"

#include "tests/support/JackProbe.h"

#include "tests/support/JackRequirement.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Puts a `jackd` first on PATH that records its pid and then runs `body` (sh), as a real
// jackd that hangs or fails in its start would.
class StandInJackd {
public:
    explicit StandInJackd(const std::string& body) {
        // mkdtemp fills in the X's in place and creates the directory, so the template must be a
        // writable array.
        char name[] = "/tmp/ondix-stand-in-jackd-XXXXXX";
        dir_ = ::mkdtemp(name);
        pids_ = dir_ / "pids";
        const fs::path script = dir_ / "jackd";
        // Each run of the script appends its shell pid ($$) before running body, so started()
        // counts the starts.
        std::ofstream(script) << "#!/bin/sh\necho $$ >> '" << pids_.string() << "'\n" << body;
        // Read, write and execute for the owner, so posix_spawnp can run the script.
        fs::permissions(script, fs::perms::owner_all);
        previousPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        ::setenv("PATH", (dir_.string() + ":" + previousPath_).c_str(), 1);
    }
    ~StandInJackd() {
        ::setenv("PATH", previousPath_.c_str(), 1);
        fs::remove_all(dir_);
    }
    StandInJackd(const StandInJackd&) = delete;
    StandInJackd& operator=(const StandInJackd&) = delete;

    std::vector<pid_t> started() const {
        std::vector<pid_t> pids;
        std::ifstream in(pids_);
        // Reads whitespace-separated pids until the stream fails; a pid file that does not exist
        // yet gives none.
        for (pid_t pid = 0; in >> pid;) {
            pids.push_back(pid);
        }
        return pids;
    }

private:
    fs::path dir_;
    fs::path pids_;
    std::string previousPath_;
};

// Sets or clears one environment variable for a scope.
class EnvScope {
public:
    EnvScope(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            previous_ = old;
        }
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~EnvScope() {
        if (previous_) {
            ::setenv(name_, previous_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

private:
    const char* name_;
    std::optional<std::string> previous_;
};

bool alive(pid_t pid) {
    // Signal 0 only checks that the process exists; an error other than ESRCH, such as EPERM,
    // still means it exists.
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

TEST(PrivateJackServer, AServerThatNeverAnswersIsGoneOnceTheObjectIs) {
    // exec keeps the shell's pid, so the recorded pid is the process the server later kills.
    StandInJackd jackd("exec sleep 1000\n");
    {
        PrivateJackServer server("ondix-hanging-" + std::to_string(::getpid()));
        EXPECT_FALSE(server.start(0.2));
        // Polled, because the script writes its pid some time after it is spawned.
        ASSERT_TRUE(waitFor([&] { return jackd.started().size() == 1; }, 30.0));
        // The end kills this one, then restarts the server to clear JACK's registry; that
        // restart does not answer either.
    }
    const auto pids = jackd.started();
    // The destructor's clean-up restart is the second start; its 10 s wait also times out, and the
    // final kill ends it.
    ASSERT_EQ(pids.size(), 2u) << "the start and the clean-up restart";
    for (pid_t pid : pids) {
        EXPECT_FALSE(alive(pid)) << "jackd " << pid << " outlived its PrivateJackServer";
        if (alive(pid)) {
            ::kill(pid, SIGKILL);
        }
    }
}

// jackd's own words when JACK's registry has no free entry; it then exits at once.
constexpr const char* kFullRegistry = "echo 'jackdmp 1.9.21' >&2\n"
                                      "echo 'Too many servers already active' >&2\n"
                                      "echo 'Failed to start server' >&2\n"
                                      "exit 255\n";

TEST(PrivateJackServer, AFullRegistryFailsARequiredJackTestWithTheReasonAndSkipsOtherwise) {
    using Type = testing::TestPartResult::Type;
    struct Case {
        const char* require; // ONDIX_REQUIRE_JACK, or unset
        Type expected;
    };
    const Case cases[] = {
        {"1", Type::kFatalFailure},
        {nullptr, Type::kSkip},
        {"0", Type::kSkip},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("ONDIX_REQUIRE_JACK=") + (c.require ? c.require : "(unset)"));
        StandInJackd jackd(kFullRegistry);
        // Set per case, so the variable returns to its former state after each case.
        const EnvScope require("ONDIX_REQUIRE_JACK", c.require);
        PrivateJackServer server("ondix-full-registry-" + std::to_string(::getpid()));
        testing::TestPartResultArray results;
        {
            // Intercepting turns the failure or skip into a recorded result instead of reporting
            // it for this test.
            const testing::ScopedFakeTestPartResultReporter reporter(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            // As a JACK test's fixture does it.
            [&] {
                if (!server.start()) {
                    return withoutJack(server.failure());
                }
                ADD_FAILURE() << "the stand-in jackd answered";
            }();
        }
        // Exactly one result is expected: withoutJack's failure or skip, with no ADD_FAILURE.
        ASSERT_EQ(results.size(), 1);
        const testing::TestPartResult& result = results.GetTestPartResult(0);
        EXPECT_EQ(result.type(), c.expected) << result.message();
        const std::string message = result.message();
        // Both the registry explanation and jackd's own line reach the message through failure().
        EXPECT_NE(message.find("registry is full of stale entries"), std::string::npos) << message;
        EXPECT_NE(message.find("Too many servers already active"), std::string::npos) << message;
        EXPECT_EQ(jackd.started().size(), 1u) << "one start, not a retry loop";
    }
}

} // namespace
