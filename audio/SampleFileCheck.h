#pragma once

#include <string>

// Looks at a sample file's AIFF header before STK's reader opens it. STK walks the chunks and
// sizes its buffer from the header's channel and frame counts without comparing them with the
// file, so a header that lies can make it allocate gigabytes, loop for ever over a chunk of
// negative size, or play at a rate of 0. This walks the chunks as STK will and refuses such a
// file with one log line ("sampler: sample PATH <what is wrong>; note N stays silent").
class SampleFileCheck {
public:
    // Samples are one- or two-channel recordings; nothing the app plays needs more.
    static constexpr int kMaxChannels = 2;
    // Sample rates outside this range are no recording's (and STK's header reader only
    // converts rates from 1 Hz to 2^31 Hz correctly).
    static constexpr double kMinSampleRate = 1.0;
    static constexpr double kMaxSampleRate = 1000000.0;

    // Empty when the file at `path` is an AIFF or AIFC file the sampler can hold whole; else
    // what is wrong with it, as the rest of a sentence that starts with the file's path.
    static std::string problemWith(const std::string& path);

    // The loader's call: true when the file may go to STK; otherwise logs the problem for
    // `note` and returns false.
    static bool accepts(const std::string& path, int note);
};
