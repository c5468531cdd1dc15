#pragma once

// RenderWorldObjects read line by line: one object after another, each
// transformed, tested, projected and drawn before the next, through the
// reference blitter. The renderer must leave exactly the same buffers and
// objects.
void ReferenceRenderWorldObjects();
