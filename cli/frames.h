// pelk frames INPUT: an animation's canvas size, frame count and delays,
// every frame decoded on the way.
#pragma once

int Frames(const char* input);
