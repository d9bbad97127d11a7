#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace platform {

// How an atomic write ended; on failure, the step that failed and its errno.
struct AtomicWrite {
    enum class Failure { none, temporary, write };
    Failure failure = Failure::none;
    int error = 0;
    explicit operator bool() const { return failure == Failure::none; }
};

// Writes `bytes` to `target` so that a reader sees the old file or the new one, never a part
// of either, even across a power cut: a temporary file beside it (TARGET.tmp-XXXXXX), fsync,
// rename over the target, fsync of the folder. The temporary file is locked (flock) from its
// creation until after the rename, so that a cleaner of abandoned temporaries can tell a
// running write. `mode`: the new file's permission bits; none keeps mkstemp's 0600. On
// failure the temporary file is gone and the target untouched. Checks nothing about the
// target or its folder: that is each caller's own rule. Any thread; logs nothing.
AtomicWrite writeFileAtomically(const std::string& target, std::string_view bytes,
                                std::optional<mode_t> mode);

// The mode a file created the ordinary way gets now (0666 less the umask).
mode_t ordinaryFileMode();

} // namespace platform
