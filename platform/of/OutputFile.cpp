#include "platform/of/OutputFile.h"

#include "platform/foundation/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::of {

bool writeOutputFile(const std::string& path, std::string_view bytes, const char* what) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        log("%s: %s exists and is not a regular file; not written", what, path.c_str());
        return false;
    }
    const std::filesystem::path dir = std::filesystem::path(path).parent_path();
    struct stat dirSt {};
    if (::stat(dir.empty() ? "." : dir.c_str(), &dirSt) != 0 || !S_ISDIR(dirSt.st_mode)) {
        log("%s: no folder %s for %s; not written", what, dir.c_str(), path.c_str());
        return false;
    }
    std::string tmp = path + ".tmp-XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        log("%s: cannot write %s: %s", what, path.c_str(), std::strerror(errno));
        return false;
    }
    // The mode a file created the ordinary way gets (mkstemp's is 0600).
    const mode_t mask = ::umask(0);
    ::umask(mask);
    bool ok = ::fchmod(fd, 0666 & ~mask) == 0;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno != EINTR) {
            ok = false;
        } else if (n > 0) {
            done += static_cast<std::size_t>(n);
        }
    }
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        log("%s: cannot write %s: %s", what, path.c_str(), std::strerror(error));
        ::unlink(tmp.c_str());
    }
    return ok;
}

} // namespace platform::of
