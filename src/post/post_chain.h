#pragma once

void RunPostChain();
void ApplyUnderwaterTint();
void ApplyDamageFlash();
