#pragma once

struct Assets;
struct GameAudio;

void RunStartMenu(const Assets& assets, GameAudio& audio);
