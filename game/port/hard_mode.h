#pragma once
// Hard mode of the current run (save file): some gameplay extras are held at the game's own values.
// Main thread only.

namespace ambrel::runmodes {

bool isHard();
void setHard(bool on);
// The value, a third larger again in hard mode (an enemy's life there).
float hardScale133(float value);
// The value, half as large again in hard mode (what hurts there hurts more).
float hardScale150(float value);

}  // namespace ambrel::runmodes
