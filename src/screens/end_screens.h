#pragma once

struct Assets;

void ShowGameOver(const Assets& assets);
void ShowVictory(const Assets& assets);
