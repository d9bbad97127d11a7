// The command line as main() takes it: the input is the arguments, separated by NUL bytes;
// a script named on it is read as main() reads it.

#include "app/AutomationScript.h"
#include "app/CommandLine.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back() += static_cast<char>(data[i]);
        }
    }
    CommandLineResult parsed = parseCommandLine(args);
    if (parsed.options && !parsed.options->script.empty()) {
        loadScript(parsed.options->script);
    }
    return 0;
}
