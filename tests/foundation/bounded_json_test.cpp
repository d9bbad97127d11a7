// The depth bound of outside JSON: at most 64 levels of arrays and objects, counted by hand in
// the texts below, and no recursion on the way to refusing a deeper one.

#include "platform/foundation/BoundedJson.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds levels opening brackets, the inside text, then as many closing ones; arrays(2, "1") gives
// [[1]], and arrays(64) with an empty inside is still 64 levels deep.
std::string arrays(int levels, const std::string& inside = "") {
    return std::string(levels, '[') + inside + std::string(levels, ']');
}

// Each level adds one object with the key k; objects(2) gives {"k":{"k":1}}, and the default
// inside of 1 keeps the text valid JSON.
std::string objects(int levels, const std::string& inside = "1") {
    std::string text;
    for (int i = 0; i < levels; ++i) {
        text += "{\"k\":";
    }
    return text + inside + std::string(levels, '}');
}

// One array of `count` zeros.
std::string wide(int count) {
    // The text opens with one zero and the loop adds count - 1 more, so wide(100000) holds 100000
    // elements at a single level, showing width is not counted as depth.
    std::string text = "[0";
    for (int i = 1; i < count; ++i) {
        text += ",0";
    }
    return text + "]";
}

TEST(BoundedJson, SixtyFourLevelsAreReadAndADeeperValueIsRefused) {
    struct Case {
        const char* name;
        std::string text;
        bool kept;
        bool tooDeep;
    };
    // Levels of both kinds add up: 32 objects round 33 arrays is 65 and refused. A broken or empty
    // text is neither kept nor too deep, so a syntax error stays apart from a depth refusal.
    const Case cases[] = {
        {"a number, no level", "7", true, false},
        {"64 arrays", arrays(64), true, false},
        {"64 arrays round a number", arrays(64, "1"), true, false},
        {"64 objects round a number", objects(64), true, false},
        {"32 objects round 32 arrays", objects(32, arrays(32, "true")), true, false},
        {"one level, wide", wide(100000), true, false},
        {"65 arrays", arrays(65), false, true},
        {"65 objects", objects(65), false, true},
        {"32 objects round 33 arrays", objects(32, arrays(33)), false, true},
        {"100000 arrays", arrays(100000), false, true},
        {"100000 arrays, never closed", std::string(100000, '['), false, true},
        {"broken", "[1,", false, false},
        {"empty", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::BoundedJson parsed = platform::parseBoundedJson(c.text);
        EXPECT_EQ(parsed.tooDeep, c.tooDeep);
        // A refused or unreadable text leaves the value discarded, so a kept case is one whose
        // value is not discarded.
        EXPECT_EQ(!parsed.value.is_discarded(), c.kept);
        if (c.kept) {
            // A kept value must equal the plain library parse, so the bound changes nothing about
            // what it reads.
            EXPECT_EQ(parsed.value, nlohmann::json::parse(c.text));
        }
    }
}

} // namespace
