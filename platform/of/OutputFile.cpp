/*
 * Writes the shell's output files. A path is written only when nothing is there or a regular file
 * is there, and only when its parent folder exists; the bytes then go through writeFileAtomically.
 * Every refusal or failure is logged and returns false.
 */
#include "platform/of/OutputFile.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>

namespace platform::of {

bool writeOutputFile(const std::string& path, std::string_view bytes, const char* what) {
    struct stat st {};
    // lstat, not stat, so a symlink is judged as itself and refused instead of being followed.
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        log("%s: %s exists and is not a regular file; not written", what, path.c_str());
        return false;
    }
    const std::filesystem::path dir = std::filesystem::path(path).parent_path();
    struct stat dirSt {};
    // A bare file name has an empty parent, so the current folder is checked.
    if (::stat(dir.empty() ? "." : dir.c_str(), &dirSt) != 0 || !S_ISDIR(dirSt.st_mode)) {
        log("%s: no folder %s for %s; not written", what, dir.c_str(), path.c_str());
        return false;
    }
    const AtomicWrite written = writeFileAtomically(path, bytes, ordinaryFileMode());
    if (!written) {
        log("%s: cannot write %s: %s", what, path.c_str(), std::strerror(written.error));
        return false;
    }
    return true;
}

} // namespace platform::of
