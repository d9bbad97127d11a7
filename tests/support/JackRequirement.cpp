/*
 * Decides from ONDIX_REQUIRE_JACK whether a missing JACK server fails the current test or skips
 * it.
 */
#include "tests/support/JackRequirement.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

bool jackRequired() {
    const char* value = std::getenv("ONDIX_REQUIRE_JACK");
    // A variable that is set but empty, or set to "0", counts as not required.
    return value != nullptr && std::string_view(value) != "" && std::string_view(value) != "0";
}

void withoutJack(const std::string& reason) {
    if (jackRequired()) {
        GTEST_FAIL() << "JACK is required here (ONDIX_REQUIRE_JACK) but " << reason;
    }
    GTEST_SKIP() << reason;
}
