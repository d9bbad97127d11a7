#pragma once

#include <string>
#include <string_view>

namespace platform {

// Read-only resources of the app: the folder built from resources/ and tools/, found next
// to the executable unless --resources names another.
class Bundle {
public:
    static Bundle& main();

    void setResourceDirectory(std::string dir);
    const std::string& resourceDirectory() const { return dir_; }

    // Full path of "name.type" in the bundle, or an empty string when there is no such file.
    std::string pathForResource(std::string_view name, std::string_view type) const;

private:
    Bundle();
    std::string dir_;
};

} // namespace platform
