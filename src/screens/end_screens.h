#pragma once

struct Assets;
struct GameAudio;

void ShowGameOver(const Assets& assets, GameAudio& audio);
void ShowVictory(const Assets& assets, GameAudio& audio);
