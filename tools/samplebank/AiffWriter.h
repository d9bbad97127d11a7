#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace samplebank {

// Writes interleaved 16-bit stereo frames as a big-endian PCM AIFF file. The file is written
// under a temporary name and renamed into place, so a failed run leaves no half file behind.
// Returns false (with errno set by the failing call) when the file cannot be written.
bool writeAiff16(const std::string& path, const std::vector<std::int16_t>& interleaved,
                 unsigned channels, unsigned sampleRate);

// The 80-bit IEEE extended number AIFF stores the sample rate in.
void encodeExtended80(unsigned value, unsigned char out[10]);

} // namespace samplebank
