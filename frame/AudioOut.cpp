/*
 * Storage for the engine's last output pair, starting at silence.
 */
#include "frame/AudioOut.h"

float audioOutL = 0.0f;
float audioOutR = 0.0f;
