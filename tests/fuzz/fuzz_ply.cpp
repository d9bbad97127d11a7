// PLY meshes as the scenes load them, through ofMesh::load.

#include "platform/of/ofMesh.h"
#include "tests/fuzz/FuzzScratch.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = FuzzScratch::shared().write("mesh_1_fixed", data, size);
    ofMesh mesh;
    mesh.load(path);
    return 0;
}
