#pragma once

#include "platform/of/AppLaunch.h"

#include <optional>
#include <string>
#include <vector>

// The launch options of the desktop app (see README); the shell holds them for the parts.
using LaunchOptions = platform::of::LaunchOptions;

struct CommandLineResult {
    std::optional<LaunchOptions> options; // nothing: `error` says why
    std::string error;
};

// Accepts "--name value" and "--name=value".
CommandLineResult parseCommandLine(const std::vector<std::string>& args);
CommandLineResult parseCommandLine(int argc, char** argv);

// The usage block, printed after a command-line error.
const char* commandLineUsage();
// What --help prints: each option and the keys, in a few lines.
const char* commandLineHelp();
