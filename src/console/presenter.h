#pragma once

// Hands BackCells over to the presenter thread, starting it on the first call.
void PresentFrame();

// The presenter thread's procedure; never returns.
void PresenterLoop();
