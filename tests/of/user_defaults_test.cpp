// User defaults: values survive a restart, registered defaults fill the gaps, a corrupt file
// is set aside (not lost, not fatal) and writes replace the file atomically.

#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::UserDefaults;

namespace {

// Fixture that gives each test its own folder, named after the test, under the working directory.
// The store path points one folder deeper, into a folder that does not exist yet.
class UserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::current_path() / "user_defaults_out" / info->name();
        // Everything is removed first, so entries left by an earlier run of the same test cannot
        // change the counts that filesIn returns.
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "ondix" / "defaults.json").string();
    }

    // Reads the whole file into a string. A missing file gives an empty string.
    static std::string read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Creates the parent folders first. Writing to a name under `path` therefore puts a folder
    // where the store expects its file.
    static void write(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }

    // Lists every entry, files and folders alike, without recursing. The order is unspecified, so
    // callers only count the entries or sort them.
    std::vector<fs::path> filesIn(const fs::path& d) const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(d)) {
            out.push_back(e.path());
        }
        return out;
    }

    // Returns 0 when stat fails, so a missing file compares as inode 0.
    static ino_t inode(const std::string& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
    }

    fs::path dir;
    std::string path;
};

// Each kind of value is written, flushed with synchronize, and the store is destroyed at the end
// of the inner scope. A second store on the same path must then read every value back. The array
// keeps its length of 12 and its zero and negative entries. The store is never asked to create the
// parent folder, so synchronize has to create it itself.
TEST_F(UserDefaultsTest, ValuesOfEveryKindSurviveARestart) {
    {
        UserDefaults d(path);
        d.setInteger("sceneNum", 1);
        d.setBool("flag", true);
        d.setIntArray("SeqArrayForStore", {4, 7, -1, 0, 11, -1, -1, -1, -1, -1, -1, -1});
        d.setString("name", "Ondix");
        ASSERT_TRUE(d.synchronize());
    }
    UserDefaults again(path);
    EXPECT_EQ(again.integerForKey("sceneNum"), 1);
    EXPECT_TRUE(again.boolForKey("flag"));
    EXPECT_EQ(again.intArrayForKey("SeqArrayForStore"),
              (std::vector<int>{4, 7, -1, 0, 11, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(again.stringForKey("name"), "Ondix");
}

// Registered defaults answer only for keys that hold no stored value. After a set and synchronize,
// the file holds only the stored key.
TEST_F(UserDefaultsTest, RegisteredDefaultsFillGapsAndAreNeverWritten) {
    UserDefaults d(path);
    d.registerDefaults({{"sceneNum", 2}, {"other", 5}});
    EXPECT_EQ(d.integerForKey("sceneNum"), 2);
    d.setInteger("sceneNum", 0);
    EXPECT_EQ(d.integerForKey("sceneNum"), 0) << "a stored value wins";
    ASSERT_TRUE(d.synchronize());
    auto file = nlohmann::json::parse(read(path));
    // Comparing against a one-key object shows that neither "other" nor the default for sceneNum
    // reaches the file.
    EXPECT_EQ(file, nlohmann::json({{"sceneNum", 0}}));
    d.removeObjectForKey("sceneNum");
    EXPECT_EQ(d.integerForKey("sceneNum"), 2) << "removing shows the default again";
}

// Covers the rules for values that are absent or of the wrong type. An absent key reads as 0 or
// false, and text reads as integer 0. A mixed array is not an int array. Fractions are cut toward
// zero (2.9 gives 2, -3.7 gives -3), 1e20 is clamped to INT_MAX, and true reads as 1.
TEST_F(UserDefaultsTest, MissingOrMistypedValuesReadAsNothing) {
    write(path, R"({"text": "x", "mixed": [1, "2"], "fraction": 2.9, "negative": -3.7,
                    "huge": 1e20, "yes": true})");
    UserDefaults d(path);
    EXPECT_EQ(d.integerForKey("absent"), 0);
    EXPECT_FALSE(d.boolForKey("absent"));
    EXPECT_EQ(d.integerForKey("text"), 0);
    EXPECT_FALSE(d.intArrayForKey("mixed").has_value());
    EXPECT_FALSE(d.intArrayForKey("text").has_value());
    EXPECT_FALSE(d.stringForKey("fraction").has_value());
    EXPECT_EQ(d.integerForKey("fraction"), 2);
    EXPECT_EQ(d.integerForKey("negative"), -3);
    EXPECT_EQ(d.integerForKey("huge"), std::numeric_limits<int>::max());
    EXPECT_EQ(d.integerForKey("yes"), 1);
}

TEST_F(UserDefaultsTest, CorruptFileIsSetAsideAndTheRegisteredDefaultsTakeOver) {
    // The last two are valid JSON, but nest deeper than the 64 levels a reader of outside
    // JSON takes (the file's object and 64 arrays in it): writing the last back would recurse
    // 100000 levels deep.
    const std::string corrupt[] = {
        "{\"sceneNum\": 1,", "[1, 2, 3]", "\x01\x02garbage",
        "{\"sceneNum\": 1, \"x\": " + std::string(64, '[') + std::string(64, ']') + "}",
        "{\"sceneNum\": 1, \"x\": " + std::string(100000, '[') + std::string(100000, ']') + "}"};
    // Each pass empties the folder, so afterwards the only entry can be the set-aside copy.
    for (const std::string& text : corrupt) {
        fs::remove_all(dir);
        write(path, text);
        UserDefaults d(path);
        d.registerDefaults({{"sceneNum", 2}});
        EXPECT_EQ(d.integerForKey("sceneNum"), 2) << text.substr(0, 40);
        // The bad file is kept beside, byte for byte, under a new name.
        auto files = filesIn(fs::path(path).parent_path());
        // Exactly one entry means the bad file was moved rather than copied, and nothing was
        // written before synchronize.
        ASSERT_EQ(files.size(), 1u) << text.substr(0, 40);
        EXPECT_NE(files[0].filename().string().find("defaults.json.corrupt-"), std::string::npos);
        EXPECT_EQ(read(files[0]), text);
        // The store goes on working and writes a good file again.
        d.setInteger("sceneNum", 0);
        ASSERT_TRUE(d.synchronize());
        // A fresh store reads 0 rather than the default 2, so the newly written file loads as
        // valid.
        EXPECT_EQ(UserDefaults(path).integerForKey("sceneNum"), 0);
    }
}

TEST_F(UserDefaultsTest, WriteReplacesTheFileAtomicallyAndLeavesNoTemporaryFile) {
    UserDefaults d(path);
    d.setInteger("a", 1);
    ASSERT_TRUE(d.synchronize());
    // Inode of the file from the first save, to compare after the second save.
    ino_t before = inode(path);
    d.setInteger("a", 2);
    ASSERT_TRUE(d.synchronize());
    // A new file renamed over the old one, never the old one rewritten in place.
    EXPECT_NE(inode(path), before);
    // The single entry is defaults.json itself, so the temporary file was not left behind.
    EXPECT_EQ(filesIn(fs::path(path).parent_path()).size(), 1u);
    // Nothing changed: nothing written.
    ino_t after = inode(path);
    ASSERT_TRUE(d.synchronize());
    EXPECT_EQ(inode(path), after);
}

// A non-empty folder sits at the file's path, so the rename fails. synchronize returns false, and
// the folder and the value in memory are both kept.
TEST_F(UserDefaultsTest, FailedWriteIsReportedAndKeepsWhatWasThere) {
    UserDefaults d(path);
    d.setInteger("a", 1);
    // Something else takes the place of the file: a non-empty folder the rename cannot
    // replace.
    write(fs::path(path) / "keep", "x");
    EXPECT_FALSE(d.synchronize());
    EXPECT_EQ(read(fs::path(path) / "keep"), "x");
    // The one entry is the folder at `path`.
    EXPECT_EQ(filesIn(fs::path(path).parent_path()).size(), 1u) << "temporary file removed";
    EXPECT_EQ(d.integerForKey("a"), 1) << "the value stays in memory";
}

// With a folder at the file's path before the store starts, reads fall back to registered
// defaults. The folder is neither moved aside nor replaced, and saving fails.
TEST_F(UserDefaultsTest, SomethingOtherThanAFileIsLeftAlone) {
    write(fs::path(path) / "keep", "x");
    UserDefaults d(path);
    d.registerDefaults({{"a", 7}});
    EXPECT_EQ(d.integerForKey("a"), 7);
    d.setInteger("a", 1);
    EXPECT_FALSE(d.synchronize());
    EXPECT_EQ(read(fs::path(path) / "keep"), "x");
}

// The store starts on a file that is not JSON and is pointed elsewhere before any get or set. That
// the first file stays untouched shows the constructor does not load it.
TEST_F(UserDefaultsTest, FileIsReadAtFirstUseSoARedirectLeavesTheOldOneAlone) {
    std::string first = (dir / "first.json").string();
    write(first, "not json");
    UserDefaults d(first);
    d.setFilePath(path);
    d.setInteger("a", 3);
    ASSERT_TRUE(d.synchronize());
    EXPECT_EQ(read(first), "not json") << "never read, so never set aside";
    EXPECT_EQ(UserDefaults(path).integerForKey("a"), 3);
}

// Saving through a symlink replaced the link by a file (the target kept the old row), wrote
// over a read-only file and left mode 0600 whatever the file had.
TEST_F(UserDefaultsTest, ASaveGoesThroughLinksKeepsTheModeAndLeavesReadOnlyFilesAlone) {
    // The real file lives in `dotfiles`. `path` links to dotfiles/current, which links in turn to
    // defaults.json.
    const fs::path dotfiles = dir / "dotfiles";
    write(dotfiles / "defaults.json", R"({"a": 1})");
    fs::create_directories(fs::path(path).parent_path());
    // A link to a link, the second one relative.
    fs::create_symlink("defaults.json", dotfiles / "current");
    fs::create_symlink(dotfiles / "current", path);
    // `mode` is set on the link target before each pass; `saved` is what synchronize must return.
    struct Case {
        const char* name;
        fs::perms mode;
        bool saved;
    };
    for (const Case& c :
         {Case{"private", fs::perms(0640), true}, Case{"shared", fs::perms(0664), true},
          Case{"read-only", fs::perms(0444), false}}) {
        SCOPED_TRACE(c.name);
        fs::permissions(dotfiles / "defaults.json", c.mode);
        const std::string before = read(dotfiles / "defaults.json");
        UserDefaults d(path);
        // Adds one to whatever the file holds, so each pass changes the value and forces a write.
        d.setInteger("a", d.integerForKey("a") + 1);
        // stderr is captured so the saved cases can be checked for silence and the read-only case
        // for exactly one line.
        testing::internal::CaptureStderr();
        EXPECT_EQ(d.synchronize(), c.saved);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(fs::is_symlink(path));
        EXPECT_TRUE(fs::is_symlink(dotfiles / "current"));
        // The target keeps its own mode bits after a save, whether they are 0640, 0664 or 0444.
        EXPECT_EQ(fs::status(dotfiles / "defaults.json").permissions(), c.mode);
        // The two entries are defaults.json and the link `current`.
        EXPECT_EQ(filesIn(dotfiles).size(), 2u) << "no temporary file left";
        // The store's own folder holds only the link.
        EXPECT_EQ(filesIn(fs::path(path).parent_path()).size(), 1u);
        if (c.saved) {
            EXPECT_EQ(log, "");
            EXPECT_EQ(UserDefaults(path).integerForKey("a"), d.integerForKey("a"));
        } else {
            EXPECT_EQ(read(dotfiles / "defaults.json"), before);
            EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
            EXPECT_NE(log.find("read-only"), std::string::npos) << log;
        }
    }
}

// A run killed during a save left its temporary file for good. One older than ten minutes
// goes at the next save, unless a running save still holds it.
TEST_F(UserDefaultsTest, TemporaryFilesLeftByAKilledSaveGoAtTheNextSave) {
    const fs::path folder = fs::path(path).parent_path();
    // 610 seconds is ten minutes plus a ten-second margin, so the check does not hinge on timing
    // at the boundary.
    const auto tenMinutesAgo = fs::file_time_type::clock::now() - std::chrono::seconds(610);
    auto leave = [&](const std::string& name, fs::file_time_type when) {
        write(folder / name, std::string(1000, 'x'));
        fs::last_write_time(folder / name, when);
    };
    leave("defaults.json.tmp-killed", tenMinutesAgo);
    leave("defaults.json.tmp-Xy12ab", tenMinutesAgo - std::chrono::hours(24));
    // Only 60 seconds old, so it is too recent to remove.
    leave("defaults.json.tmp-recent", fs::file_time_type::clock::now() - std::chrono::seconds(60));
    leave("defaults.json.tmp-locked", tenMinutesAgo);
    // A different file's prefix: this store must not touch it.
    leave("other.json.tmp-killed", tenMinutesAgo);
    // The exclusive flock lasts until the descriptor is closed, which happens only after
    // synchronize returns.
    const int running = ::open((folder / "defaults.json.tmp-locked").c_str(), O_RDONLY);
    ASSERT_GE(running, 0);
    ASSERT_EQ(::flock(running, LOCK_EX), 0) << "as a save in progress holds it";

    UserDefaults d(path);
    d.setInteger("a", 1);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(d.synchronize());
    const std::string log = testing::internal::GetCapturedStderr();
    ::close(running);
    std::vector<std::string> names;
    for (const auto& p : filesIn(folder)) {
        names.push_back(p.filename().string());
    }
    std::sort(names.begin(), names.end());
    // Survivors after the save: the new file, the locked and recent temporaries, and the other
    // file's temporary. The two stale unlocked ones are gone.
    EXPECT_EQ(names,
              (std::vector<std::string>{"defaults.json", "defaults.json.tmp-locked",
                                        "defaults.json.tmp-recent", "other.json.tmp-killed"}));
    // The save writes exactly two lines to stderr, the same count as the stale files it removes.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
}

// An absolute XDG_CONFIG_HOME is used as given. A relative one is ignored, as is an unset one, and
// then HOME/.config is used. setenv here changes the environment of the whole test process.
TEST(UserDefaultsPath, FollowsXdgConfigHomeElseHome) {
    setenv("XDG_CONFIG_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(UserDefaults::defaultFilePath(), "/tmp/xdg-test/ondix/defaults.json");
    setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(UserDefaults::defaultFilePath(), "/home/someone/.config/ondix/defaults.json");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(UserDefaults::defaultFilePath(), "/home/someone/.config/ondix/defaults.json");
}

} // namespace
