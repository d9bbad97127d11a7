// The user defaults file as a launch reads it: the scene rotation's "sceneNum" and the hub's
// restored row "SeqArrayForStore", then a write back.

#include "app/SceneRotation.h"
#include "app/StoredRow.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/fuzz/FuzzScratch.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace {

void readAsTheAppDoes(platform::UserDefaults& defaults) {
    const int scene = SceneRotation::registerAndRead(defaults);
    SceneRotation::storeNext(defaults, scene);
    if (auto row = StoredRow::read(defaults)) {
        StoredRow::save(defaults, row->data());
    }
    defaults.synchronize();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzScratch& scratch = FuzzScratch::shared();
    const std::string path = scratch.write("defaults.json", data, size);
    {
        platform::UserDefaults defaults(path);
        readAsTheAppDoes(defaults);
    }
    // A corrupt file is set aside beside it; clear the folder for the next input.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.dir(), ec)) {
        std::filesystem::remove_all(entry.path(), ec);
    }
    return 0;
}
