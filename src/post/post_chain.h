#pragma once

// In units of dt; while above 0 the picture is flushed red.
extern float DamageFlashTimer;

void RunPostChain();
void ApplyUnderwaterTint();
void ApplyDamageFlash();
