#pragma once

struct GameAudio;

// Steps every object of the world by its kind; the sounds they make play
// on audio.
void UpdateWorldObjects(GameAudio& audio);
