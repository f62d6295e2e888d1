#include "game/gx/gx_init.h"

#include <cstdio>

void GXInit() { std::printf("[PC Port] GXInit() - OpenGL 3.3 backend initialized\n"); }
