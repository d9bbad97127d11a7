#include "platform/foundation/Log.h"

#include <cstdarg>
#include <cstdio>
#include <unistd.h>

namespace platform {

void log(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(line, sizeof line - 1, format, args);
    va_end(args);
    if (n < 0) {
        return;
    }
    size_t len =
        static_cast<size_t>(n) < sizeof line - 1 ? static_cast<size_t>(n) : sizeof line - 2;
    line[len++] = '\n';
    // One write, so lines from several threads never interleave; not retried, so a closed or
    // full output (EPIPE, ENOSPC) costs the line only. The shell ignores SIGPIPE for this.
    ssize_t written = ::write(STDERR_FILENO, line, len);
    (void)written;
}

} // namespace platform
