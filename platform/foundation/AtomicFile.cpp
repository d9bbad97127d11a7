/*
 * Replaces a file by writing a locked temporary beside it, syncing it, renaming it over the target
 * and then syncing the folder. ordinaryFileMode reads the umask to give the mode that an ordinary
 * file creation would produce.
 */
#include "platform/foundation/AtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Loops because write may store fewer bytes than asked; an EINTR interruption is retried, and any
// other error fails.
bool writeAll(int fd, std::string_view data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

AtomicWrite writeFileAtomically(const std::string& target, std::string_view bytes,
                                std::optional<mode_t> mode) {
    std::string tmp = target + ".tmp-XXXXXX";
    // mkstemp fills in the XXXXXX in place, so tmp then holds the real name used by the rename and
    // the unlink.
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        return {AtomicWrite::Failure::temporary, errno};
    }
    ::flock(fd, LOCK_EX);
    bool ok = (!mode || ::fchmod(fd, *mode) == 0) && writeAll(fd, bytes) && ::fsync(fd) == 0;
    // errno is captured here, before the rename or close can change it.
    int error = errno;
    if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    // Closed after the rename: until then the lock says the write is running.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return {AtomicWrite::Failure::write, error};
    }
    const std::filesystem::path dir = std::filesystem::path(target).parent_path();
    const int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

mode_t ordinaryFileMode() {
    // The umask can only be read by setting it, so it is set to 0 and at once put back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace platform
