#include "app/SceneTable.h"

#include "scenes/ZQImageParticularController.h"
#include "scenes/ZQModelFadeController.h"
#include "scenes/ZQVolumeNoiseMeshController.h"

// Returns a new scene owned by the caller. 0, and any number other than 1 or 2, falls to the image
// particles, so the result is never null.
std::unique_ptr<OfControllerBase> makeScene(int sceneNumber) {
    switch (sceneNumber) {
    case 1:
        return std::make_unique<ZQModelFadeController>();
    case 2:
        return std::make_unique<ZQVolumeNoiseMeshController>();
    default:
        return std::make_unique<ZQImageParticularController>();
    }
}
