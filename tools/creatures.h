#pragma once

#include "figure_parts.h"

// The eight monsters and the player's figure, each facing +y, walking on
// the spot through the phase and dying through the death of the pose.
Model BuildTroll(Pose pose);
Model BuildSpider(Pose pose);
Model BuildHound(Pose pose);
Model BuildToad(Pose pose);
Model BuildGhoul(Pose pose);
Model BuildSlime(Pose pose);
Model BuildImp(Pose pose);
Model BuildBeetle(Pose pose);
Model BuildPlayer(Pose pose);

// The player's figure throwing a bomb; `progress` runs from 0 to 1.
Model BuildPlayerThrowing(float progress);
