/*
 * Storage for the frame times and delta, zero until first set.
 */
#include "core/frame_clock.h"

uint32_t frameTimePrev;
uint32_t frameTimeNow;
float dt;
