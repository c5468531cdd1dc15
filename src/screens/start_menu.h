#pragma once

struct Assets;

void RunStartMenu(const Assets& assets);
