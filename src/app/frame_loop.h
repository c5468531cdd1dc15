#pragma once

// Plays one game until frags reach 1000 or hp drops to 0 or below.
void RunFrameLoop();
