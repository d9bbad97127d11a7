// The user defaults file as a launch reads it: the scene rotation's "sceneNum" and the hub's
// restored row "SeqArrayForStore", then a write back.
//
// The entry point's rotation and the hub's row restore are not in the app yet; until they
// are, this reads the two keys through UserDefaults as they will. When they land, call them
// from readAsTheAppDoes() in place of the plain reads.

#include "platform/foundation/UserDefaults.h"
#include "tests/fuzz/FuzzScratch.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace {

void readAsTheAppDoes(platform::UserDefaults& defaults) {
    defaults.registerDefaults({{"sceneNum", 2}});
    // In 64 bits: a stored 2147483647 must not overflow the next number (the rotation of the
    // entry point has to do the same; the corpus keeps that file).
    const std::int64_t scene = defaults.integerForKey("sceneNum");
    defaults.setInteger("sceneNum", static_cast<int>((scene + 1) % 3));
    if (auto row = defaults.intArrayForKey("SeqArrayForStore")) {
        if (row->size() >= 12) {
            row->resize(12);
            defaults.setIntArray("SeqArrayForStore", *row);
        }
    }
    defaults.objectForKey("SeqArrayForStore");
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
