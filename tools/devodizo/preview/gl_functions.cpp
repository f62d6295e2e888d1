#include "tools/devodizo/preview/gl_functions.h"

#include <SDL.h>

#include <cstdio>

namespace am {

namespace {

template <typename T>
bool load(T& slot, GlLookup lookup, const char* name) {
    slot = reinterpret_cast<T>(lookup(name));
    if (slot != nullptr) return true;
    // Read before the settings, and by a developer: not translated.
    std::fprintf(stderr, "[devodizo] falta la función de OpenGL %s\n", name);
    return false;
}

void* sdlLookup(const char* name) { return SDL_GL_GetProcAddress(name); }

}  // namespace

GlFunctions& gl() {
    static GlFunctions table;
    return table;
}

bool loadGl(GlLookup lookup) {
    bool all = true;
    // Every name is looked up, so one run names all that are missing.
#define AM_GL_LOAD(type, name) all = load(gl().name, lookup, #name) && all;
    AM_GL_ENTRY_POINTS(AM_GL_LOAD)
#undef AM_GL_LOAD
    return all;
}

bool loadGl() { return loadGl(sdlLookup); }

bool glLoaded() {
    bool all = true;
#define AM_GL_FOUND(type, name) all = all && gl().name != nullptr;
    AM_GL_ENTRY_POINTS(AM_GL_FOUND)
#undef AM_GL_FOUND
    return all;
}

}  // namespace am
