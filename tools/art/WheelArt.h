#pragma once

#include "tools/art/ArtCanvas.h"
#include "tools/art/WheelGeometry.h"

namespace art {

// The wheel's face: a dark glass disc, thin luminous rings, twelve sockets numbered in play
// order clockwise from the top, and the hub the pointer turns about.
void drawWheelFace(ArtCanvas& canvas, const WheelGeometry& wheel);

// The pointer as it stands unturned: a beam from the hub up to slot 0 and a lit socket.
// The editor turns copies of it by i x 30 degrees for slot i.
void drawWheelPointer(ArtCanvas& canvas, const WheelGeometry& wheel);

} // namespace art
