#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace platform::of {

// The fields of a `state` dump. Each part of the app contributes its own fields when it
// comes to life (row, started, midiOn, controlsHidden, samplesLoaded, audioRunning,
// sceneNum, infoShown, startTitle, ...); the dump asks every provider at that moment and
// writes one JSON object, fields in the order they were added. Main thread only.
class StateDump {
public:
    using Provider = std::function<nlohmann::json()>;

    // Adds a field, or replaces the provider of one that exists (keeping its place).
    void add(const std::string& field, Provider provider);
    void remove(const std::string& field);
    void clear();

    nlohmann::ordered_json snapshot() const;
    // Writes the snapshot to `path`, a regular file or nothing yet, in a folder that exists
    // (see writeOutputFile). False (logged) on failure.
    bool write(const std::string& path) const;

private:
    std::vector<std::pair<std::string, Provider>> fields_;
};

} // namespace platform::of
