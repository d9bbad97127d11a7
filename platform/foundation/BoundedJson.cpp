#include "platform/foundation/BoundedJson.h"

namespace platform {

BoundedJson parseBoundedJson(std::string_view text) {
    using Event = nlohmann::json::parse_event_t;
    BoundedJson parsed;
    parsed.value = nlohmann::json::parse(
        text,
        [&parsed](int depth, Event event, nlohmann::json&) {
            // `depth` counts the arrays and objects around the one that opens.
            const bool opens = event == Event::array_start || event == Event::object_start;
            parsed.tooDeep = parsed.tooDeep || (opens && depth >= kMaxJsonDepth);
            return !parsed.tooDeep; // from then on every level is dropped, the outermost too
        },
        false);
    if (parsed.tooDeep) {
        parsed.value = nlohmann::json(nlohmann::json::value_t::discarded);
    }
    return parsed;
}

} // namespace platform
