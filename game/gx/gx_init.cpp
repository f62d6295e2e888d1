/*
 * Brings up the OpenGL renderer, then reports it on standard output.
 */
#include "game/gx/gx_init.h"

#include <cstdio>

#include "game/gx/gl_startup.h"

void GXInit() {
    ambrel::gl::initRenderer();
    std::printf("[PC Port] GXInit() - OpenGL 3.3 backend initialized\n");
}
