#pragma once

// The sound engine's last output pair, copied by the frame controller once a frame (after
// the sequencer's clock, before the scene's update); the scenes' level input. 0 until the
// first frame that has a scene. Main thread only.
extern float audioOutL;
extern float audioOutR;
