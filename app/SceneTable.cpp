#include "app/SceneTable.h"

#include "frame/OfSceneControllerBase.h"

// ==== The scene table =======================================================================
// Until the scenes are built every number gets a scene that keeps the interface's empty
// defaults; the frame controller then clocks the patch as it will with the real scenes.
// With the scenes in place:
//   case 1: return std::make_unique<ZQModelFadeController>();
//   case 2: return std::make_unique<ZQVolumeNoiseMeshController>();
//   default: return std::make_unique<ZQImageParticularController>();
std::unique_ptr<OfControllerBase> makeScene(int sceneNumber) {
    switch (sceneNumber) {
    case 1:
        return std::make_unique<OfSceneControllerBase>();
    case 2:
        return std::make_unique<OfSceneControllerBase>();
    default:
        return std::make_unique<OfSceneControllerBase>();
    }
}
// ==== end of the scene table ================================================================
