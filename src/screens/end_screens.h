/*
 * Each call blocks, redrawing its picture, until ENTER is seen.
 */
#pragma once

void ShowGameOver();
void ShowVictory();
