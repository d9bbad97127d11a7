/*
 * Tells whether a JACK server answers by opening a throwaway client without starting a server and
 * closing it again, with JACK's messages silenced.
 */
#include "tests/support/JackProbe.h"

#include <jack/jack.h>

namespace {

void silent(const char*) {}

} // namespace

bool jackServerRunning() {
    jack_set_error_function(silent);
    jack_set_info_function(silent);
    jack_status_t status{};
    jack_client_t* probe = jack_client_open("ondix-test-probe", JackNoStartServer, &status);
    if (probe == nullptr) {
        return false;
    }
    jack_client_close(probe);
    return true;
}
