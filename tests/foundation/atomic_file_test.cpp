// The one atomic write under the state dump, the screenshots and the user defaults: the new
// bytes or the old file, never a temporary left behind, and a failure that says which step.

#include "platform/foundation/AtomicFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace fs = std::filesystem;
using platform::AtomicWrite;
using platform::writeFileAtomically;

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::current_path() / "atomic_file_out" / info->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    int entries() const { return static_cast<int>(std::distance(fs::directory_iterator(dir), {})); }
    fs::path dir;
};

TEST_F(AtomicFileTest, WritesAndReplacesWithTheModeAskedForAndNoTemporaryLeft) {
    const std::string target = (dir / "out.json").string();
    ASSERT_TRUE(writeFileAtomically(target, "first", 0640));
    ASSERT_TRUE(writeFileAtomically(target, std::string("se\0cond", 7), 0604));
    EXPECT_EQ(read(target), std::string("se\0cond", 7));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(entries(), 1);

    ASSERT_TRUE(writeFileAtomically(target, "", std::nullopt)); // mkstemp's own 0600
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(read(target), "");
}

TEST_F(AtomicFileTest, FailureNamesItsStepAndLeavesNothingBehind) {
    const AtomicWrite noFolder =
        writeFileAtomically((dir / "missing" / "out.json").string(), "x", std::nullopt);
    EXPECT_EQ(noFolder.failure, AtomicWrite::Failure::temporary);
    EXPECT_EQ(noFolder.error, ENOENT);

    // A folder in the way: the temporary is written, the rename over it fails.
    fs::create_directories(dir / "taken" / "inside");
    const AtomicWrite folder = writeFileAtomically((dir / "taken").string(), "x", std::nullopt);
    EXPECT_FALSE(folder);
    EXPECT_EQ(folder.failure, AtomicWrite::Failure::write);
    EXPECT_EQ(folder.error, EISDIR);
    EXPECT_TRUE(fs::is_directory(dir / "taken" / "inside"));
    EXPECT_EQ(entries(), 1);
}

} // namespace
