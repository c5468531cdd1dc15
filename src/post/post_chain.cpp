#include "post/post_chain.h"

#include "post/output_to_cells.h"
#include "post/scene_to_output.h"

// The enlarged glow of any pixel needs the halvings of other bands: the
// one point where the workers wait for each other.
void RunPostChainWith(PostKernel kernel, const World& world, const DamageFlash& flash, const CellColors& colors,
                      Frame& frame)
{
    SceneToOutput(kernel, world.lights, frame);
    OutputToCells(kernel, flash.timer > 0.0f, colors, frame);
}

void RunPostChain(const World& world, const DamageFlash& flash, const CellColors& colors, Frame& frame)
{
    RunPostChainWith(BestPostKernel(), world, flash, colors, frame);
}
