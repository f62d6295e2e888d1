#pragma once
// Start of the console-style graphics interface: the renderer's construction runs it once.

void GXInit();
