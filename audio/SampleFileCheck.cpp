/*
 * Checks an AIFF or AIFC sample's header against the file's real size before STK reads it.
 * problemWith reads through HeaderReader, which bounds every read by the size taken up front. It
 * walks the chunks to the first COMM and SSND, decodes the COMM fields with the big-endian and
 * 80-bit helpers, and tests each against the class limits. The first failed test returns its
 * sentence; accepts logs a non-empty one.
 */
#include "audio/SampleFileCheck.h"

#include "audio/SamplerVoice.h"
#include "platform/foundation/Log.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

namespace fs = std::filesystem;

// The loader's own limit, so a file passed here is not then refused as too long.
constexpr std::uint64_t kMaxFrames = SamplerVoice::kChunkThreshold;

class HeaderReader {
public:
    HeaderReader(const std::string& path, std::uint64_t size)
        : in_(path, std::ios::binary), size_(size) {}

    bool ok() const { return static_cast<bool>(in_); }
    std::uint64_t size() const { return size_; }

    // `n` bytes at `offset`; false past the end of the file.
    bool read(std::uint64_t offset, unsigned char* out, std::size_t n) {
        // offset > size_ is tested first, so size_ - offset never wraps.
        if (offset > size_ || n > size_ - offset) {
            return false;
        }
        // A failed earlier read leaves fail bits set that would make this seek and read fail too.
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(offset));
        in_.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
        return static_cast<std::size_t>(in_.gcount()) == n;
    }

private:
    std::ifstream in_;
    std::uint64_t size_;
};

// Signed, so a size or count with the top bit set comes out negative and is refused by the
// callers.
std::int32_t bigEndian32(const unsigned char* p) {
    return static_cast<std::int32_t>((std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
                                     (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]});
}

int bigEndian16(const unsigned char* p) {
    return (p[0] << 8) | p[1];
}

// The 80-bit IEEE extended number of the COMM chunk: sign, 15-bit exponent, 64-bit mantissa
// with an explicit integer bit.
double extended80(const unsigned char* p) {
    const bool negative = (p[0] & 0x80) != 0;
    const int exponent = ((p[0] & 0x7f) << 8) | p[1];
    std::uint64_t mantissa = 0;
    for (int i = 2; i < 10; ++i) {
        mantissa = (mantissa << 8) | p[i];
    }
    if (exponent == 0x7fff) {
        // All-ones exponent: infinity when the fraction bits below the integer bit are zero, else
        // NaN; the rate test refuses both.
        return mantissa << 1 == 0 ? (negative ? -INFINITY : INFINITY) : NAN;
    }
    // The mantissa is an integer with the binary point after its top bit, hence the extra 63; e.g.
    // 44100 Hz is 0xAC44 << 48 with exponent 16383 + 15.
    const double value = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
    return negative ? -value : value;
}

std::string quoted(const unsigned char* id) {
    std::string s = "\"";
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>(id[i]);
        s += c >= 0x20 && c < 0x7f ? c : '?';
    }
    return s + "\"";
}

// Bytes per sample as STK reads them: integer data rounds up to whole bytes; AIFC may hold
// 32- or 64-bit floats. Nothing when STK cannot read the format.
std::optional<unsigned> bytesPerSample(int bits, const unsigned char* compression) {
    // Plain AIFF has no compression field and is read as integer PCM, like AIFC's NONE.
    const bool integer = compression == nullptr || std::memcmp(compression, "NONE", 4) == 0;
    if (integer) {
        if (bits < 1 || bits > 32) {
            return std::nullopt;
        }
        return static_cast<unsigned>((bits + 7) / 8);
    }
    if ((std::memcmp(compression, "fl32", 4) == 0 || std::memcmp(compression, "FL32", 4) == 0) &&
        bits == 32) {
        return 4u;
    }
    if ((std::memcmp(compression, "fl64", 4) == 0 || std::memcmp(compression, "FL64", 4) == 0) &&
        bits == 64) {
        return 8u;
    }
    return std::nullopt;
}

struct Chunk {
    std::uint64_t offset = 0; // of its id
    std::uint64_t size = 0;   // of its body
};

} // namespace

std::string SampleFileCheck::problemWith(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // With an error_code this does not throw; a missing path and a directory both end here.
    if (ec || !fs::is_regular_file(status)) {
        return "is not a file";
    }
    const std::uint64_t size = fs::file_size(path, ec);
    if (ec) {
        return "cannot be read";
    }
    HeaderReader file(path, size);
    if (!file.ok()) {
        return "cannot be read";
    }
    std::array<unsigned char, 12> form{};
    // The form size in bytes 4-7 goes unchecked; the walk below bounds everything by the real file
    // size.
    if (!file.read(0, form.data(), form.size()) || std::memcmp(form.data(), "FORM", 4) != 0 ||
        (std::memcmp(form.data() + 8, "AIFF", 4) != 0 &&
         std::memcmp(form.data() + 8, "AIFC", 4) != 0)) {
        return "is not an AIFF file";
    }
    const bool aifc = std::memcmp(form.data() + 8, "AIFC", 4) == 0;

    // STK looks for the first COMM and the first SSND chunk from offset 12, stepping over
    // every other chunk by its size (padded to even); so does this, checking each step.
    std::optional<Chunk> comm;
    std::optional<Chunk> ssnd;
    // The loop exits only once both are found, so comm and ssnd are set when dereferenced below.
    for (std::uint64_t at = 12; !(comm && ssnd);) {
        std::array<unsigned char, 8> head{};
        if (!file.read(at, head.data(), head.size())) {
            return comm ? "has no SSND (sound data) chunk" : "has no COMM (format) chunk";
        }
        const std::int32_t declared = bigEndian32(head.data() + 4);
        if (declared < 0) {
            return "has a chunk " + quoted(head.data()) + " of negative size";
        }
        const auto body = static_cast<std::uint64_t>(declared);
        // The header read just succeeded, so at + 8 <= size and this cannot wrap.
        if (body > size - at - 8) {
            return "has a chunk " + quoted(head.data()) + " of " + std::to_string(body) +
                   " bytes, more than the file holds";
        }
        if (!comm && std::memcmp(head.data(), "COMM", 4) == 0) {
            comm = Chunk{at, body};
        } else if (!ssnd && std::memcmp(head.data(), "SSND", 4) == 0) {
            ssnd = Chunk{at, body};
        }
        // An odd body is followed by a pad byte: a 5-byte chunk at 12 moves the walk to 12 + 8 + 5
        // + 1 = 26. Each step adds at least 8, so the walk ends.
        at += 8 + body + (body & 1);
    }

    // AIFC's COMM adds a 4-byte compression type after the 18 common bytes.
    const std::uint64_t commSize = aifc ? 22 : 18;
    std::array<unsigned char, 22> c{};
    if (comm->size < commSize || !file.read(comm->offset + 8, c.data(), commSize)) {
        return "has a COMM chunk too short to describe the sound";
    }
    const int channels = bigEndian16(c.data());
    const std::int64_t frames = bigEndian32(c.data() + 2);
    const int bits = bigEndian16(c.data() + 6);
    const double rate = extended80(c.data() + 8);
    if (channels == 0) {
        return "has no channels";
    }
    if (channels > kMaxChannels) {
        return "has " + std::to_string(channels) + " channels; samples have one or two";
    }
    if (frames == 0) {
        return "holds no audio";
    }
    if (frames < 0 || static_cast<std::uint64_t>(frames) > kMaxFrames) {
        // A negative count is printed through uint32, giving back the number the header holds.
        return "claims " + std::to_string(static_cast<std::uint32_t>(frames)) +
               " frames, more than the " + std::to_string(kMaxFrames) + " held in memory";
    }
    const auto bytes = bytesPerSample(bits, aifc ? c.data() + 18 : nullptr);
    if (!bytes) {
        return aifc ? "has sample data the sampler cannot read (" + quoted(c.data() + 18) + ", " +
                          std::to_string(bits) + " bits)"
                    : "has " + std::to_string(bits) + " bits per sample";
    }
    // Written as a negated range so a NaN rate, which fails every comparison, is refused too.
    if (!(rate >= kMinSampleRate && rate <= kMaxSampleRate)) {
        return "has a sample rate of " + std::to_string(rate) + " Hz";
    }
    // STK reads the frames right after the SSND chunk's offset and block size fields.
    const std::uint64_t needed =
        static_cast<std::uint64_t>(frames) * static_cast<std::uint64_t>(channels) * (*bytes);
    // The body opens with 8 bytes of offset and block size. Example: 1000 stereo 16-bit frames
    // need 4000 bytes, so at least 4008. All factors are bounded by now, so the product cannot
    // overflow.
    if (ssnd->size < 8 || needed > ssnd->size - 8) {
        return "claims " + std::to_string(frames) + " frames but holds fewer";
    }
    return {};
}

bool SampleFileCheck::accepts(const std::string& path, int note) {
    const std::string problem = problemWith(path);
    if (problem.empty()) {
        return true;
    }
    platform::log("sampler: sample %s %s; note %d stays silent", path.c_str(), problem.c_str(),
                  note);
    return false;
}
