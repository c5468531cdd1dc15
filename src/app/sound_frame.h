#pragma once

// The frame loop's sound step: the listener follows the eye, the sound
// system does its per-frame work, and the music restarts when it has ended.
void UpdateListenerAndMusic();
