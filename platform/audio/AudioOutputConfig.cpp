/*
 * Parses the --audio text into a sink choice and keeps a single process-wide configuration in a
 * function-local static, written and read through two free functions.
 */
#include "platform/audio/AudioOutputConfig.h"

namespace platform {

namespace {

AudioOutputConfig& currentConfig() {
    // Built on first use, so until set it holds the defaults.
    static AudioOutputConfig config;
    return config;
}

} // namespace

std::optional<AudioOutputConfig> AudioOutputConfig::parse(std::string_view text) {
    AudioOutputConfig config;
    if (text == "device") {
        config.sink = Sink::Device;
    } else if (text == "null") {
        config.sink = Sink::Null;
    } else if (text.starts_with("wav:") && text.size() > 4) {
        config.sink = Sink::Wav;
        config.wavPath = std::string(text.substr(4));
    } else {
        return std::nullopt;
    }
    return config;
}

void setAudioOutputConfig(const AudioOutputConfig& config) {
    currentConfig() = config;
}

const AudioOutputConfig& audioOutputConfig() {
    return currentConfig();
}

} // namespace platform
