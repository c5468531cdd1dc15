#pragma once

#include "console/color_table.h"
#include "console/presenter.h"
#include "frame/frame.h"

void RunStartMenu(Presenter& presenter, const CellColors& colors, Frame& frame);
