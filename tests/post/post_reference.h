#pragma once

// RunPostChain read line by line: every pass a plain loop over the whole
// frame, one pixel after another, on the calling thread. The chain must
// leave exactly the same buffers, light list and flash timer.
void ReferenceRunPostChain(float dt);
