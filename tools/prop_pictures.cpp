/*
 * Renders the prop pictures and the body picture in parallel, one job per picture. Table entries
 * carry their own model builder, and each job builds, renders and saves without touching the
 * others' results. The body has no table entry and takes the index just past the end.
 */
#include <functional>

#include "data_kinds.h"
#include "figure_sets.h"
#include "parallel.h"
#include "prop_models.h"

struct Prop {
    std::string path;
    float span;  // world units across the picture: the thing's drawn size in the game
    int pixels;
    std::function<Model(uint32_t seed)> build;
};

static const Prop PROPS[] = {
    {BOMB_PICTURE, 1.5f, 64, [](uint32_t) { return BuildBomb(); }},
    {NumberedName(TREE_PICTURE, 1), 9.0f, 160, [](uint32_t seed) { return BuildTree(0, seed); }},
    {NumberedName(TREE_PICTURE, 2), 9.0f, 160, [](uint32_t seed) { return BuildTree(1, seed); }},
    {NumberedName(LEAVES_PICTURE, 1), 9.0f, 160, [](uint32_t seed) { return BuildLeaves(0, seed); }},
    {NumberedName(LEAVES_PICTURE, 2), 9.0f, 160, [](uint32_t seed) { return BuildLeaves(1, seed); }},
    {THUJA_PICTURE, 9.0f, 160, BuildThuja},
    {MUSHROOM_PICTURE, 0.9f, 48, [](uint32_t) { return BuildMushroom(); }},
};

constexpr int PROP_COUNT = sizeof PROPS / sizeof PROPS[0];

// Must agree with the number of jobs in MakeProps, each of which calls CountFile once.
int CountProps(const DataOptions&) { return PROP_COUNT + 1; }

int MakeProps(const KindContext& context)
{
    const bool quick = context.options->quick;
    ParallelFor(PROP_COUNT + 1, [&](int i) {
        if (i == PROP_COUNT) {
            SaveBmp(context, BODY_PICTURE, RenderBody(quick));
        } else {
            const Prop& prop = PROPS[i];
            // Quick mode traces one ray per pixel, otherwise a 3 x 3 grid of nine.
            const View view = {DirectionViewAngle(0), prop.span, prop.pixels, prop.pixels, quick ? 1 : 3};
            SaveBmp(context, prop.path.c_str(), RenderModel(prop.build(context.options->seed), view));
        }
        CountFile(context);
    });
    return PROP_COUNT + 1;
}
