/*
 * Fills one table of function pointers with the addresses SDL returns, walking the header's entry
 * point list by macro. loadGl has to succeed before the pointers in gl() are called; glLoaded
 * repeats its latest result.
 */
#include "tools/devodizo/gl_functions.h"

#include <SDL.h>

#include <cstdio>

namespace am {

namespace {

bool loaded = false;

template <typename T>
bool load(T& slot, const char* name) {
    slot = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
    if (slot != nullptr) return true;
    // A developer's diagnostic, as the driver names the function: not translated.
    std::fprintf(stderr, "[devodizo] falta la función de OpenGL %s\n", name);
    return false;
}

}  // namespace

GlFunctions& gl() {
    static GlFunctions table;
    return table;
}

bool loadGl() {
    // Counting instead of stopping at the first failure lets one run name every missing function.
    int missing = 0;
#define AM_PREVIEW_GL_LOAD(type, name) missing += load(gl().name, #name) ? 0 : 1;
    AM_PREVIEW_GL_ENTRY_POINTS(AM_PREVIEW_GL_LOAD)
#undef AM_PREVIEW_GL_LOAD
    loaded = missing == 0;
    return loaded;
}

bool glLoaded() { return loaded; }

}  // namespace am
