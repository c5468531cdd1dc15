#pragma once

#include "console/color_table.h"
#include "console/presenter.h"
#include "frame/frame.h"

void ShowGameOver(Presenter& presenter, const CellColors& colors, Frame& frame);
void ShowVictory(Presenter& presenter, const CellColors& colors, Frame& frame);
