#pragma once

#include <string>
#include <string_view>

namespace platform::of {

// Writes `bytes` to `path` as a regular file that replaces any regular file there, with
// writeFileAtomically, so a reader sees the old file or the new one. A path that
// exists and is not a regular file (a folder, a device, a FIFO, a symlink to anything) is
// refused, as is a path whose folder does not exist: nothing outside the path is created or
// replaced. Failures are logged in one line starting with `what` ("state", "screenshot").
bool writeOutputFile(const std::string& path, std::string_view bytes, const char* what);

} // namespace platform::of
