#pragma once

#include "frame/OfControllerBase.h"

#include <memory>

// The scene of a launch by scene number: 1 the model cross-fade, 2 the volume noise mesh,
// 0 and any other number the image particles.
std::unique_ptr<OfControllerBase> makeScene(int sceneNumber);
