#pragma once

namespace platform {

// A diagnostic line on standard error, with a newline; one write, safe from any thread
// (the audio render thread excepted: it logs nothing). A line that cannot be written (the
// reader of a pipe went away, a full disk) is dropped: logging never stops or ends the run.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace platform
