#pragma once

#include <string>

// Whether this run demands JACK: scripts/test.sh sets ONDIX_REQUIRE_JACK=1, so a JACK test
// that cannot get its server there is a failure, not a silent pass. Run by hand without the
// variable, such a test skips.
bool jackRequired();

// Ends the current test for want of a JACK server: a failure naming `reason` when JACK is
// required, else a skip. The caller returns right after (`return withoutJack(reason);`).
void withoutJack(const std::string& reason);
