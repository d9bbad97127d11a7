// Automation scripts as the app reads them from --script.

#include "app/AutomationScript.h"
#include "tests/fuzz/FuzzScratch.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = FuzzScratch::shared().write("script.txt", data, size);
    loadScript(path);
    return 0;
}
