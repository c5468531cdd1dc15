#pragma once

void RenderWorldObjects();
