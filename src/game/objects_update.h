#pragma once

// Steps every object of the world by its kind.
void UpdateWorldObjects(float dt);
