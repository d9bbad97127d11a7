/*
 * Keeps named JSON providers in the order they were first added and, when asked, calls each of
 * them to build one ordered object, which write() pretty-prints to a file. Replacing a provider
 * keeps the field in its original place, while remove() and clear() drop fields entirely.
 */
#include "platform/of/StateDump.h"

#include "platform/foundation/Log.h"
#include "platform/of/OutputFile.h"

#include <algorithm>

namespace platform::of {

// A linear search by name; a replaced provider keeps its index, so the field's place in the dump
// does not change.
void StateDump::add(const std::string& field, Provider provider) {
    auto it = std::find_if(fields_.begin(), fields_.end(),
                           [&](const auto& f) { return f.first == field; });
    if (it != fields_.end()) {
        it->second = std::move(provider);
    } else {
        fields_.emplace_back(field, std::move(provider));
    }
}

void StateDump::remove(const std::string& field) {
    std::erase_if(fields_, [&](const auto& f) { return f.first == field; });
}

void StateDump::clear() {
    fields_.clear();
}

nlohmann::ordered_json StateDump::snapshot() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // An empty provider gives null for its field rather than being skipped.
    for (const auto& [name, provider] : fields_) {
        // ordered_json and json share their text form; going through it keeps nested
        // objects intact.
        out[name] =
            provider ? nlohmann::ordered_json::parse(provider().dump()) : nlohmann::ordered_json();
    }
    return out;
}

bool StateDump::write(const std::string& path) const {
    // Two-space indentation plus a trailing newline; on failure the success line below is not
    // logged.
    if (!writeOutputFile(path, snapshot().dump(2) + "\n", "state")) {
        return false;
    }
    log("state: %s", path.c_str());
    return true;
}

} // namespace platform::of
