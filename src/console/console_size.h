#pragma once

#include <cstdint>

#include "console/color_table.h"
#include "console/presenter.h"
#include "frame/frame.h"

constexpr const char* CONSOLE_TITLE = "Murkmoor by Oxa  version 2.0";

// Every buffer of the frame and the presenter's afresh for the size, and the
// console's title and size.
void ResizeConsole(Presenter& presenter, int32_t width, int32_t height, Frame& frame);

// The whole change of frame size, as start-up and the start menu do it.
void ChangeFrameSize(Presenter& presenter, const CellColors& colors, int32_t width, int32_t height, Frame& frame);
