#pragma once

#include <nlohmann/json.hpp>

#include <string_view>

namespace platform {

// JSON from outside (the user defaults file, a script's values) nests at most this many levels
// of arrays and objects: writing it back, comparing or destroying it recurses once per level,
// and a few hundred kilobytes of brackets would overflow the stack.
inline constexpr int kMaxJsonDepth = 64;

struct BoundedJson {
    nlohmann::json value; // discarded when the text is not JSON or nests too deep
    bool tooDeep = false;
};

// Parses without recursing; a value with more than kMaxJsonDepth levels of arrays and objects
// is refused as soon as its level kMaxJsonDepth + 1 opens.
BoundedJson parseBoundedJson(std::string_view text);

} // namespace platform
