// Writes the scenes' five models into the bundle folder given as the only argument.
#include "PlyWriter.h"
#include "Surfaces.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ondix_meshes OUT_DIR\n");
        return 2;
    }
    for (const auto& surface : buildSurfaces()) {
        const std::string path = std::string(argv[1]) + "/" + surface.name;
        if (!writePly(surface, path)) {
            std::fprintf(stderr, "ondix_meshes: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
