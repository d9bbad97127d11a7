#include "tests/support/PrivateJackServer.h"

#include "tests/support/JackProbe.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Puts a `jackd` first on PATH that records its pid and never answers a client, as a server
// hanging in its start does.
class HangingJackd {
public:
    HangingJackd() {
        char name[] = "/tmp/ondix-hanging-jackd-XXXXXX";
        dir_ = ::mkdtemp(name);
        pids_ = dir_ / "pids";
        const fs::path script = dir_ / "jackd";
        std::ofstream(script) << "#!/bin/sh\necho $$ >> '" << pids_.string()
                              << "'\nexec sleep 1000\n";
        fs::permissions(script, fs::perms::owner_all);
        previousPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        ::setenv("PATH", (dir_.string() + ":" + previousPath_).c_str(), 1);
    }
    ~HangingJackd() {
        ::setenv("PATH", previousPath_.c_str(), 1);
        fs::remove_all(dir_);
    }
    HangingJackd(const HangingJackd&) = delete;
    HangingJackd& operator=(const HangingJackd&) = delete;

    std::vector<pid_t> started() const {
        std::vector<pid_t> pids;
        std::ifstream in(pids_);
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

bool alive(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

TEST(PrivateJackServer, AServerThatNeverAnswersIsGoneOnceTheObjectIs) {
    HangingJackd jackd;
    {
        PrivateJackServer server("ondix-hanging-" + std::to_string(::getpid()));
        EXPECT_FALSE(server.start(0.2));
        ASSERT_TRUE(waitFor([&] { return jackd.started().size() == 1; }, 30.0));
        // The end kills this one, then restarts the server to clear JACK's registry; that
        // restart does not answer either.
    }
    const auto pids = jackd.started();
    ASSERT_EQ(pids.size(), 2u) << "the start and the clean-up restart";
    for (pid_t pid : pids) {
        EXPECT_FALSE(alive(pid)) << "jackd " << pid << " outlived its PrivateJackServer";
        if (alive(pid)) {
            ::kill(pid, SIGKILL);
        }
    }
}

} // namespace
