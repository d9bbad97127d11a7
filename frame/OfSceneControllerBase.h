#pragma once

#include "frame/OfControllerBase.h"

// The base of every scene; adds nothing to the frame interface.
class OfSceneControllerBase : public OfControllerBase {};
