// Renders the note wheel's pictures into the bundle folder given as the only argument.
#include "tools/art/ArtCanvas.h"
#include "tools/art/HubArt.h"
#include "tools/art/ScreenArt.h"
#include "tools/art/WheelArt.h"
#include "tools/art/WheelGeometry.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Draws the picture afresh at scales 1 and 2, each on its own canvas sized by the wheel's
// diameter, and writes each PNG under the name pictureFileName gives; a failed write at one scale
// does not stop the other, and the result is false if either failed.
template <typename Draw>
bool render(const std::filesystem::path& folder, const art::WheelGeometry& wheel, Draw draw) {
    bool ok = true;
    for (int scale : {1, 2}) {
        art::ArtCanvas canvas(wheel.diameter, scale);
        draw(canvas, wheel);
        // The call comes before "&& ok" so it runs even after an earlier failure; swapping the
        // operands would skip every later write.
        ok =
            canvas.writePng((folder / art::pictureFileName(wheel.imageName, scale)).string()) && ok;
    }
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    // Exit codes: 2 for a wrong argument count, 1 when any picture failed to write, 0 otherwise.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s BUNDLE_DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code ec;
    // The error code is ignored here; if the folder cannot be made, the writes below fail and main
    // returns 1.
    std::filesystem::create_directories(folder, ec);

    bool ok = true;
    for (const art::WheelGeometry& face : art::kWheelFaces) {
        ok = render(folder, face, art::drawWheelFace) && ok;
    }
    ok = render(folder, art::kPointer, art::drawWheelPointer) && ok;
    // The main screen's buttons.
    for (const art::HubButtonArt& button : art::kHubButtons) {
        for (int scale : {1, 2}) {
            ok = art::renderHubButton(
                     button, scale,
                     (folder / art::pictureFileName(button.imageName, scale)).string()) &&
                 ok;
        }
    }
    // The start-up and information screens.
    ok = art::renderScreenArt(folder) && ok;
    return ok ? 0 : 1;
}
