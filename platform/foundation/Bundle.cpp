/*
 * Finds read-only resource files by name in a single folder. By default this is a resources folder
 * beside the running executable, found through /proc/self/exe.
 */
#include "platform/foundation/Bundle.h"

#include <filesystem>
#include <system_error>

namespace platform {

namespace {

std::string defaultResourceDirectory() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        // Without that link, the relative path is used, resolved against the working directory.
        return "resources";
    }
    return (exe.parent_path() / "resources").string();
}

} // namespace

Bundle& Bundle::main() {
    static Bundle bundle;
    return bundle;
}

Bundle::Bundle() : dir_(defaultResourceDirectory()) {}

void Bundle::setResourceDirectory(std::string dir) {
    dir_ = std::move(dir);
}

std::string Bundle::pathForResource(std::string_view name, std::string_view type) const {
    std::string file(name);
    if (!type.empty()) {
        file += '.';
        file += type;
    }
    // Names come from our own code, but keep them inside the bundle all the same.
    if (file.find('/') != std::string::npos || file == "." || file == "..") {
        // A name with a slash, or "." or "..", is refused rather than joined to the folder.
        return {};
    }
    std::filesystem::path path = std::filesystem::path(dir_) / file;
    std::error_code ec;
    // A missing path, a folder of that name, and an error from the check all count as no file.
    if (!std::filesystem::is_regular_file(path, ec)) {
        return {};
    }
    return path.string();
}

} // namespace platform
