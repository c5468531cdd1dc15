/*
 * Resizes the frame's buffers and the presenter's shared cells together, since PresentFrame copies
 * one into the other by the frame's size.
 */
#include "console/console_size.h"

#include "platform/platform.h"

void ResizeConsole(Presenter& presenter, int32_t width, int32_t height, Frame& frame)
{
    ResizeFrame(width, height, frame);
    ResizeSharedCells(presenter, width, height);
    PlatformSetTitle(CONSOLE_TITLE);
    PlatformSetConsoleSize(width, height);
}

void ChangeFrameSize(Presenter& presenter, const CellColors& colors, int32_t width, int32_t height, Frame& frame)
{
    ResizeConsole(presenter, width, height, frame);
    // Entry 0 is the cell that black pixels map to.
    ClearCells(colors.ColorTable[0], frame);
    PresentFrame(presenter, frame);
    ResizeConsole(presenter, width, height, frame);
}
