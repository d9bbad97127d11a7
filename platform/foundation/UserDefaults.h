#pragma once

#include <nlohmann/json.hpp>

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The app's persisted settings: a JSON object in one file, written atomically (temporary
// file, fsync, rename). A symlink is saved through (its target replaced, beside it), the
// file's mode is kept, a read-only file is left as it is (logged), and temporary files that a
// run killed during its save left behind go at the next save once ten minutes old. Values set here
// win over the registered defaults, which live in memory only. A file that cannot be parsed is
// logged, set aside as PATH.corrupt-<time> and replaced by the registered defaults; nothing here is
// ever fatal.
class UserDefaults {
public:
    static UserDefaults& standard();

    // $XDG_CONFIG_HOME/ondix/defaults.json, or ~/.config/ondix/defaults.json.
    static std::string defaultFilePath();

    // A store on its own file (tests; the shell's --defaults uses standard().setFilePath).
    explicit UserDefaults(std::string path);

    // Moves the store to another file, read at the next use; unsaved changes are dropped.
    void setFilePath(std::string path);
    std::string filePath() const;

    // The registration domain: values returned while nothing is stored under a key. Later
    // registrations of the same key replace earlier ones. `dictionary` must be an object.
    void registerDefaults(const nlohmann::json& dictionary);

    // Stored value, else registered default, else nothing.
    std::optional<nlohmann::json> objectForKey(std::string_view key) const;
    // 0 when there is no value or it is not a number (fractions truncate, out of range clamps).
    int integerForKey(std::string_view key) const;
    // false when there is no value; numbers are true when not 0.
    bool boolForKey(std::string_view key) const;
    // Nothing unless the value is an array whose entries are all numbers.
    std::optional<std::vector<int>> intArrayForKey(std::string_view key) const;
    std::optional<std::string> stringForKey(std::string_view key) const;

    void setInteger(std::string_view key, int value);
    void setBool(std::string_view key, bool value);
    void setIntArray(std::string_view key, const std::vector<int>& values);
    void setString(std::string_view key, std::string_view value);
    void removeObjectForKey(std::string_view key);

    // Writes the stored values when they changed since the last write. Returns false when
    // the write failed (logged); the file then keeps its previous content.
    bool synchronize();

private:
    void loadLocked() const;
    void ensureLoadedLocked() const;
    void setLocked(std::string_view key, nlohmann::json value);
    std::optional<nlohmann::json> lookupLocked(std::string_view key) const;

    mutable std::mutex mutex_;
    std::string path_;
    nlohmann::json registered_ = nlohmann::json::object();
    // Filled from the file at the first use (see ensureLoadedLocked), hence mutable.
    mutable nlohmann::json stored_ = nlohmann::json::object();
    mutable bool loaded_ = false;
    mutable bool dirty_ = false;
    // False when an existing file could not be read: it is left alone rather than replaced.
    mutable bool writable_ = true;
};

} // namespace platform
