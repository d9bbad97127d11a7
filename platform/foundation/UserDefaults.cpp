/*
 * Keeps the settings as one JSON object, guarded by mutex_, read lazily from path_ and written
 * back whole by synchronize. Reads and writes take mutex_ and then call a *Locked helper that
 * calls ensureLoadedLocked, so the file is read at the first such call. The typed getters all go
 * through objectForKey, which looks in stored_ first and then registered_. Saves go through
 * writeAtomically, which follows symlinks, refuses read-only files, clears old abandoned
 * temporaries and then hands the bytes to writeFileAtomically.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/BoundedJson.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

// Any JSON value to an int: booleans give 1 or 0, numbers clamp to int's range, and anything else
// (string, array, null) gives 0.
int toInt(const nlohmann::json& v) {
    constexpr auto lo = std::numeric_limits<int>::min();
    constexpr auto hi = std::numeric_limits<int>::max();
    if (v.is_boolean()) {
        return v.get<bool>() ? 1 : 0;
    }
    if (v.is_number_unsigned()) {
        // Unsigned values only need an upper bound: 5000000000 gives INT_MAX.
        return static_cast<int>(std::min<std::uint64_t>(v.get<std::uint64_t>(), hi));
    }
    if (v.is_number_integer()) {
        return static_cast<int>(std::clamp<std::int64_t>(v.get<std::int64_t>(), lo, hi));
    }
    // Clamping as a double before the cast keeps the conversion defined; the cast then truncates
    // toward zero, so 3.9 gives 3, -2.5 gives -2 and 1e20 gives INT_MAX.
    if (v.is_number_float()) {
        double d = v.get<double>();
        return std::isnan(d) ? 0 : static_cast<int>(std::clamp<double>(d, lo, hi));
    }
    return 0;
}

// A name beside `path` that does not exist yet: PATH.corrupt-<time>[.n].
fs::path asideName(const fs::path& path) {
    std::string base = path.string() + ".corrupt-" + std::to_string(Clock::calendarSeconds());
    fs::path candidate = base;
    std::error_code ec;
    // Counts up from 1 until a name is free: PATH.corrupt-T, then PATH.corrupt-T.1,
    // PATH.corrupt-T.2. When exists cannot check a name it reports false, and that name is used.
    for (int n = 1; fs::exists(candidate, ec); ++n) {
        candidate = base + "." + std::to_string(n);
    }
    return candidate;
}

// Where a save goes: a symlink's target (a user who keeps dotfiles as links keeps the link),
// followed through chains of links; the path itself otherwise.
fs::path resolveLinks(const fs::path& path) {
    fs::path target = path;
    std::error_code ec;
    // At most 40 hops, so a cycle of links ends. If a link cannot be read, the last link reached
    // is returned.
    for (int hops = 0; hops < 40 && fs::is_symlink(target, ec); ++hops) {
        fs::path next = fs::read_symlink(target, ec);
        if (ec) {
            break;
        }
        // A relative link target is taken from the link's own folder: a link defaults.json ->
        // d/defaults.json in /c/ondix gives /c/ondix/d/defaults.json.
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target;
}

// A save's temporary file is locked while the save runs; one older than this and unlocked was
// left by a run killed during its save.
constexpr std::time_t kAbandonedAfterSeconds = 600;

void removeAbandonedTemporaries(const fs::path& target) {
    // A bare file name has no parent, so the current directory is searched.
    const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const std::string prefix = target.filename().string() + ".tmp-";
    const std::time_t now = std::time(nullptr);
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        struct stat st {};
        if (name.rfind(prefix, 0) != 0 || ::lstat(entry.path().c_str(), &st) != 0 ||
            !S_ISREG(st.st_mode) || now - st.st_mtime < kAbandonedAfterSeconds) {
            continue;
        }
        // O_NOFOLLOW keeps a name swapped to a symlink after the lstat from being opened through.
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        // A running save holds the lock: its file is left alone.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(entry.path().c_str()) == 0) {
            log("UserDefaults: removed %s, left by a run that ended during a save",
                entry.path().c_str());
        }
        ::close(fd);
    }
}

// Through symlinks to the target, into a folder made if need be, with writeFileAtomically. The
// file keeps its mode; a read-only file is not replaced.
bool writeAtomically(const fs::path& path, const std::string& data) {
    std::error_code ec;
    // The checks and the write all act on the resolved file, so a symlink itself is left in place.
    const fs::path target = resolveLinks(path);
    fs::path dir = target.parent_path();
    if (!dir.empty()) {
        fs::create_directories(dir, ec);
        if (ec) {
            log("UserDefaults: cannot create %s: %s", dir.c_str(), ec.message().c_str());
            return false;
        }
    }
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    // Refused when the mode has no write bit at all, or when this process may not write it (for
    // example, owned by someone else).
    if (exists && ((existing.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)) {
        log("UserDefaults: %s is read-only; not saved, the file keeps what it holds",
            target.c_str());
        return false;
    }
    removeAbandonedTemporaries(target);
    const AtomicWrite written = writeFileAtomically(
        target.string(), data,
        exists ? std::optional<mode_t>(existing.st_mode & 07777) : std::nullopt);
    if (written.failure == AtomicWrite::Failure::temporary) {
        log("UserDefaults: cannot create a temporary file beside %s: %s", target.c_str(),
            std::strerror(written.error));
        return false;
    }
    if (!written) {
        log("UserDefaults: cannot write %s: %s", target.c_str(), std::strerror(written.error));
        return false;
    }
    return true;
}

} // namespace

UserDefaults& UserDefaults::standard() {
    // Built at the first call; the path is worked out then, but the file is read only at the first
    // read or write.
    static UserDefaults defaults(defaultFilePath());
    return defaults;
}

std::string UserDefaults::defaultFilePath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    fs::path base;
    // The XDG rules say a relative value is invalid and must be ignored.
    if (xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        base = fs::path(home) / ".config";
    } else {
        // With HOME unset or empty, the current directory stands in for it.
        base = fs::current_path() / ".config";
    }
    return (base / "ondix" / "defaults.json").string();
}

UserDefaults::UserDefaults(std::string path) : path_(std::move(path)) {}

void UserDefaults::setFilePath(std::string path) {
    std::lock_guard lock(mutex_);
    path_ = std::move(path);
    // Clearing loaded_ makes the next use call loadLocked, which replaces stored_ and dirty_ from
    // the new file; registered_ is kept.
    loaded_ = false;
}

void UserDefaults::ensureLoadedLocked() const {
    if (!loaded_) {
        // The file is read at the first use, so that --defaults can redirect the standard
        // store before the default file is touched.
        loadLocked();
    }
}

std::string UserDefaults::filePath() const {
    std::lock_guard lock(mutex_);
    return path_;
}

void UserDefaults::loadLocked() const {
    // loaded_ is set before any check, so a file that fails is not retried at every use, only
    // after setFilePath. Every exit below leaves stored_ a valid object.
    loaded_ = true;
    stored_ = nlohmann::json::object();
    dirty_ = false;
    writable_ = true;
    fs::path path(path_);
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        // A missing file (or one whose existence cannot be checked) is an empty store that stays
        // writable, so the first save creates it.
        return;
    }
    if (!fs::is_regular_file(path, ec)) {
        log("UserDefaults: %s is not a file; using the registered defaults and leaving it alone",
            path.c_str());
        // A directory or device at the path is never replaced: writable_ false makes synchronize
        // refuse.
        writable_ = false;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    if (in) {
        text << in.rdbuf();
    }
    if (!in || in.bad()) {
        log("UserDefaults: cannot read %s; using the registered defaults and leaving the file "
            "alone",
            path.c_str());
        writable_ = false;
        return;
    }
    // The app keeps flat values; a file nested deeper than kMaxJsonDepth is taken as corrupt,
    // since writing it back would recurse once per level.
    BoundedJson parsed = parseBoundedJson(text.str());
    // Anything but a parsed JSON object, such as an array or a bare number, counts as corrupt.
    if (!parsed.value.is_discarded() && parsed.value.is_object()) {
        stored_ = std::move(parsed.value);
        return;
    }
    fs::path aside = asideName(path);
    // Once the corrupt file is moved aside, writable_ stays true and the next save writes a fresh
    // file at the path.
    fs::rename(path, aside, ec);
    if (ec) {
        log("UserDefaults: %s is corrupt and cannot be moved aside (%s); using the registered "
            "defaults",
            path.c_str(), ec.message().c_str());
        // When the corrupt file cannot be moved, it is kept from being overwritten by the next
        // save.
        writable_ = false;
        return;
    }
    log("UserDefaults: %s is corrupt; moved to %s, using the registered defaults", path.c_str(),
        aside.c_str());
}

void UserDefaults::registerDefaults(const nlohmann::json& dictionary) {
    // Checked before taking the lock; nothing is merged.
    if (!dictionary.is_object()) {
        log("UserDefaults: registerDefaults needs an object; ignored");
        return;
    }
    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : dictionary.items()) {
        // Merged key by key: later registrations replace the same key, others stay. This neither
        // loads the file nor marks the store dirty, since registered values are never saved.
        registered_[key] = value;
    }
}

std::optional<nlohmann::json> UserDefaults::lookupLocked(std::string_view key) const {
    ensureLoadedLocked();
    std::string k(key);
    // A stored value shadows a registered default of the same key; the value is returned as a
    // copy.
    if (auto it = stored_.find(k); it != stored_.end()) {
        return *it;
    }
    if (auto it = registered_.find(k); it != registered_.end()) {
        return *it;
    }
    return std::nullopt;
}

std::optional<nlohmann::json> UserDefaults::objectForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return lookupLocked(key);
}

int UserDefaults::integerForKey(std::string_view key) const {
    auto v = objectForKey(key);
    return v ? toInt(*v) : 0;
}

bool UserDefaults::boolForKey(std::string_view key) const {
    auto v = objectForKey(key);
    if (!v) {
        return false;
    }
    if (v->is_boolean()) {
        return v->get<bool>();
    }
    // Numbers compare as doubles, so 0.5 is true; strings such as "true" give false.
    if (v->is_number()) {
        return v->get<double>() != 0.0;
    }
    return false;
}

std::optional<std::vector<int>> UserDefaults::intArrayForKey(std::string_view key) const {
    auto v = objectForKey(key);
    if (!v || !v->is_array()) {
        return std::nullopt;
    }
    std::vector<int> out;
    out.reserve(v->size());
    for (const auto& e : *v) {
        // Any entry that is not a number (booleans included) rejects the whole array; an empty
        // array gives an empty vector.
        if (!e.is_number()) {
            return std::nullopt;
        }
        out.push_back(toInt(e));
    }
    return out;
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
    auto v = objectForKey(key);
    if (!v || !v->is_string()) {
        return std::nullopt;
    }
    return v->get<std::string>();
}

void UserDefaults::setLocked(std::string_view key, nlohmann::json value) {
    ensureLoadedLocked();
    // operator[] inserts null for a new key, which never equals the value being set, so a new key
    // always marks the store dirty, even when it matches a registered default.
    auto& slot = stored_[std::string(key)];
    // Setting a value equal to the stored one leaves dirty_ alone, so synchronize then writes
    // nothing.
    if (slot != value) {
        slot = std::move(value);
        dirty_ = true;
    }
}

void UserDefaults::setInteger(std::string_view key, int value) {
    std::lock_guard lock(mutex_);
    setLocked(key, value);
}

void UserDefaults::setBool(std::string_view key, bool value) {
    std::lock_guard lock(mutex_);
    setLocked(key, value);
}

void UserDefaults::setIntArray(std::string_view key, const std::vector<int>& values) {
    std::lock_guard lock(mutex_);
    setLocked(key, nlohmann::json(values));
}

void UserDefaults::setString(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    setLocked(key, std::string(value));
}

void UserDefaults::removeObjectForKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    ensureLoadedLocked();
    // Only the stored value goes; a registered default for the key is returned again afterwards.
    if (stored_.erase(std::string(key)) > 0) {
        dirty_ = true;
    }
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    ensureLoadedLocked();
    if (!dirty_) {
        // Nothing changed: true without touching the file, even when it is not writable.
        return true;
    }
    if (!writable_) {
        log("UserDefaults: %s was not readable; changes kept in memory only", path_.c_str());
        // dirty_ stays set, so the changes remain in memory and later calls keep reporting false.
        return false;
    }
    // The lock is held for the whole write, so every other call on this store waits for the disk.
    // The file gets two-space indentation and a final newline.
    if (!writeAtomically(path_, stored_.dump(2) + "\n")) {
        return false;
    }
    // Cleared only after a successful write, so a failed save is retried by the next synchronize.
    dirty_ = false;
    return true;
}

} // namespace platform
