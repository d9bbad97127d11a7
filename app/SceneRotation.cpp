/*
 * Keeps the launch's scene number in user defaults and rotates it once per launch. It also builds
 * the full-screen window settings, which vary only in depth and high resolution by scene number.
 */
#include "app/SceneRotation.h"

#include "platform/foundation/UserDefaults.h"

#include <cstdint>
#include <nlohmann/json.hpp>

namespace SceneRotation {

int registerAndRead(platform::UserDefaults& defaults) {
    defaults.registerDefaults({{kSceneNumKey, kFirstLaunchScene}});
    return defaults.integerForKey(kSceneNumKey);
}

// Example: 0 gives 1 and 2 gives 0. A negative number stays negative, because % truncates toward
// zero.
int next(int sceneNumber) {
    return static_cast<int>((static_cast<std::int64_t>(sceneNumber) + 1) % 3);
}

void storeNext(platform::UserDefaults& defaults, int sceneNumber) {
    defaults.setInteger(kSceneNumKey, next(sceneNumber));
}

ofiOSWindowSettings windowSettings(int sceneNumber) {
    // Only 0, 1 and 2 count as known and get a depth buffer.
    const bool known = sceneNumber >= 0 && sceneNumber <= 2;
    ofiOSWindowSettings settings;
    settings.width = 1024;
    settings.height = 768;
    settings.title.clear();
    settings.windowMode = OF_FULLSCREEN;
    settings.glesVersion = 1;
    settings.enableSetupScreen = true;
    settings.enableRetina = sceneNumber == 2;
    settings.retinaScale = 0.0f;
    settings.enableDepth = known;
    settings.enableAntiAliasing = false;
    settings.numOfAntiAliasingSamples = 0;
    settings.enableHardwareOrientation = false;
    settings.enableHardwareOrientationAnimation = false;
    return settings;
}

} // namespace SceneRotation
