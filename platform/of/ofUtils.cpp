/*
 * Resolves data paths: an absolute path is returned unchanged, and a relative one is joined onto
 * the main bundle's resource directory.
 */
#include "platform/of/ofUtils.h"

#include "platform/foundation/Bundle.h"

#include <filesystem>

std::string ofToDataPath(const std::string& path) {
    std::filesystem::path p(path);
    if (p.is_absolute()) {
        return path;
    }
    return (std::filesystem::path(platform::Bundle::main().resourceDirectory()) / p).string();
}
