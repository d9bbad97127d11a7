#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Where the process's audio goes. main() sets it from --audio and --virtual-time before the
// audio controller is created; the output holder reads it once, when it is constructed.
struct AudioOutputConfig {
    enum class Sink {
        Device, // JACK, else PulseAudio, else ALSA; silent (one log line) when none answers
        Wav,    // a 32-bit float stereo WAV file at wavPath, header kept valid
        Null,   // rendered and discarded
    };

    Sink sink = Sink::Device;
    std::string wavPath;
    // Virtual time: nothing renders on its own; OutputAudio::renderLockstep pulls frames on
    // the caller's (main) thread. A Device sink then renders like Null.
    bool lockstep = false;

    // Parses the --audio argument: "device", "null" or "wav:PATH".
    static std::optional<AudioOutputConfig> parse(std::string_view text);
};

// Main thread, before the output holder exists.
void setAudioOutputConfig(const AudioOutputConfig& config);
const AudioOutputConfig& audioOutputConfig();

} // namespace platform
