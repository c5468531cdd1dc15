/*
 * Renders the animation frames of the monsters and the player and saves them as numbered pictures.
 * The frame counts in the options are first flattened into a list of jobs, which ParallelFor works
 * through; for each job PoseModel builds the figure in the right pose, ViewOf picks the side it is
 * seen from, and RenderFigureFrame sets up the view and renders it. Sets, animations and frames
 * count from 0 here, but from 1 in the file names.
 */
#include "figure_sets.h"

#include <cstdio>
#include <vector>

#include "creatures.h"
#include "data_kinds.h"
#include "parallel.h"

using Builder = Model (*)(Pose);
// The position in this table is the set number, so reordering it gives a monster another one's
// files and frame counts.
static const Builder MONSTERS[MONSTER_KINDS] = {BuildTroll, BuildSpider, BuildHound, BuildToad,
                                                     BuildGhoul, BuildSlime,  BuildImp,   BuildBeetle};

// Death frames and the corpse are seen half from the front.
constexpr int DEATH_VIEW = 1;
constexpr int THROW_VIEW = 4;

// A monster picture is drawn 3 units square; the player's figure 4 units
// wide and 3 high, as the frame loop stretches it.
constexpr int MONSTER_PIXELS = 128;
constexpr int PLAYER_WIDTH = 176, PLAYER_HEIGHT = 132;

float DirectionViewAngle(int direction)
{
    // Each step turns the view by 45 degrees: direction 0 gives PI and direction 4 gives 2 PI, the
    // opposite side.
    return PI + direction * (PI / 4.0f);
}

static Model PoseModel(int set, int animation, int frame, int count)
{
    const Builder build = set == FIGURE_SET ? BuildPlayer : MONSTERS[set];
    // Counted from 1 so that the last frame is the finished corpse: 4 frames give 0.25, 0.5, 0.75
    // and 1.
    if (animation == DEATH_ANIMATION)
        return build({0.0f, (frame + 1) / (float)count});
    if (set == FIGURE_SET && animation == THROW_ANIMATION)
        return BuildPlayerThrowing((frame + 0.5f) / count);
    // The phase stops short of 1, which would repeat phase 0 and make the loop stutter: 4 frames
    // give 0, 0.25, 0.5 and 0.75.
    return build({frame / (float)count, 0.0f});
}

static int ViewOf(int set, int animation)
{
    if (animation == DEATH_ANIMATION)
        return DEATH_VIEW;
    if (animation == THROW_ANIMATION)
        return set == FIGURE_SET ? THROW_VIEW : 0;
    // The remaining animations are the walks, one per direction, so their number is the direction
    // itself.
    return animation;
}

Canvas RenderFigureFrame(int set, int animation, int frame, int frameCount, bool quick)
{
    View view;
    view.view_angle = DirectionViewAngle(ViewOf(set, animation));
    view.samples = quick ? 1 : 3;
    if (set == FIGURE_SET) {
        view.span = 4.0f;
        view.width = PLAYER_WIDTH;
        view.height = PLAYER_HEIGHT;
    } else {
        view.span = 3.0f;
        view.width = view.height = MONSTER_PIXELS;
    }
    if (animation == DEATH_ANIMATION) {
        // The eye stands above the ground: a body lying there is seen from above.
        view.pitch = 0.45f;
        view.lift = 0.45f;
    }
    return RenderModel(PoseModel(set, animation, frame, frameCount), view);
}

Canvas RenderBody(bool quick)
{
    // Frame 0 of 1 gives a death of (0 + 1) / 1 = 1, so this is set 0 fully fallen.
    return RenderFigureFrame(0, DEATH_ANIMATION, 0, 1, quick);
}

struct FrameJob {
    int set, animation, frame, count;
};

static std::vector<FrameJob> FrameJobs(const DataOptions& options, int firstSet, int lastSet)
{
    std::vector<FrameJob> jobs;
    for (int set = firstSet; set <= lastSet; set++)
        for (int animation = 0; animation < MONSTER_ANIMATIONS; animation++)
            for (int frame = 0; frame < options.frame_counts[set][animation]; frame++)
                jobs.push_back({set, animation, frame, options.frame_counts[set][animation]});
    return jobs;
}

static int MakeFrames(const KindContext& context, int firstSet, int lastSet)
{
    // The folders are made here, before the parallel loop, so that no job has to create one.
    for (int set = firstSet; set <= lastSet; set++)
        MakeFolderOf(context, NumberedName(MONSTER_FRAME_FILE, set + 1, 1, 1));
    const std::vector<FrameJob> jobs = FrameJobs(*context.options, firstSet, lastSet);
    ParallelFor((int)jobs.size(), [&](int i) {
        const FrameJob& job = jobs[i];
        const std::string path = NumberedName(MONSTER_FRAME_FILE, job.set + 1, job.animation + 1, job.frame + 1);
        SaveBmp(context, path.c_str(), RenderFigureFrame(job.set, job.animation, job.frame, job.count, context.options->quick));
        CountFile(context);
    });
    return (int)jobs.size();
}

// Counting the same job list that MakeFrames works through keeps the announced number equal to the
// files made.
int CountMonsterFrames(const DataOptions& options) { return (int)FrameJobs(options, 0, MONSTER_KINDS - 1).size(); }
int CountPlayerFrames(const DataOptions& options) { return (int)FrameJobs(options, FIGURE_SET, FIGURE_SET).size(); }
int MakeMonsterFrames(const KindContext& context) { return MakeFrames(context, 0, MONSTER_KINDS - 1); }
int MakePlayerFrames(const KindContext& context) { return MakeFrames(context, FIGURE_SET, FIGURE_SET); }
