#pragma once

#include "platform/of/ofWindowSettings.h"

namespace platform {
class UserDefaults;
}

// Which scene a launch shows, and the window it asks for: the number stored under "sceneNum"
// (registered default 2), rotated for the next launch so that the scenes follow each other
// 2, 0, 1, 2, ...
namespace SceneRotation {

inline constexpr const char* kSceneNumKey = "sceneNum";
inline constexpr int kFirstLaunchScene = 2;

// Registers the default and reads this launch's number (0 when nothing is there).
int registerAndRead(platform::UserDefaults& defaults);
// (n + 1) mod 3 as the truncating remainder, in 64 bits so that the largest int does not
// overflow: INT_MAX gives 2, -2 gives -1.
int next(int sceneNumber);
// Stores next(sceneNumber) for the next launch; nothing forces it to disk.
void storeNext(platform::UserDefaults& defaults, int sceneNumber);

// The window of a launch: scenes 0 to 2 get a depth buffer, scene 2 alone high resolution;
// any other number neither.
ofiOSWindowSettings windowSettings(int sceneNumber);

} // namespace SceneRotation
