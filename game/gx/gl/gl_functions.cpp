/*
 * Fills the process-wide GL table and turns error codes into text. The table is cleared, each
 * listed entry point is looked up by its plain name, and timer-query slots still null get a second
 * attempt with an EXT suffix. Calls through the table depend on this having run with a GL context
 * current.
 */
#include "game/gx/gl/gl_functions.h"

#include <SDL.h>

#include <string>

namespace ambrel::gl {

namespace {

// The slot is overwritten even when the lookup fails, so a missing entry point reads as null.
template <typename T>
bool load(T& slot, const char* name) {
    slot = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
    return slot != nullptr;
}

// Timer queries reached GL through an extension first; older drivers only know those names.
template <typename T>
bool loadWithExtFallback(T& slot, const char* name) {
    if (load(slot, name)) return true;
    const std::string ext = std::string(name) + "EXT";
    return load(slot, ext.c_str());
}

}  // namespace

// Clearing first keeps pointers from an earlier run out of the new table. The fallback lines skip
// slots that are already filled, so no entry point is counted twice.
int loadFunctionTable() {
    fns() = GlFunctions{};
    int found = 0;
#define AMBREL_GL_LOAD(type, name) found += load(fns().name, #name) ? 1 : 0;
    AMBREL_GL_ENTRY_POINTS(AMBREL_GL_LOAD)
#undef AMBREL_GL_LOAD
    found += (!fns().glGenQueries && loadWithExtFallback(fns().glGenQueries, "glGenQueries")) ? 1 : 0;
    found += (!fns().glBeginQuery && loadWithExtFallback(fns().glBeginQuery, "glBeginQuery")) ? 1 : 0;
    found += (!fns().glEndQuery && loadWithExtFallback(fns().glEndQuery, "glEndQuery")) ? 1 : 0;
    found += (!fns().glGetQueryObjectiv && loadWithExtFallback(fns().glGetQueryObjectiv, "glGetQueryObjectiv")) ? 1 : 0;
    found += (!fns().glGetQueryObjectui64v && loadWithExtFallback(fns().glGetQueryObjectui64v, "glGetQueryObjectui64v"))
                 ? 1
                 : 0;
    return found;
}

// The results are string literals, so callers may keep the pointer and must not free it.
const char* glErrorName(GLenum error, bool namesStackErrors) {
    switch (error) {
        case GL_INVALID_ENUM:
            return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE:
            return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION:
            return "GL_INVALID_OPERATION";
        case GL_STACK_OVERFLOW:
            return namesStackErrors ? "GL_STACK_OVERFLOW" : "UNKNOWN";
        case GL_STACK_UNDERFLOW:
            return namesStackErrors ? "GL_STACK_UNDERFLOW" : "UNKNOWN";
        case GL_OUT_OF_MEMORY:
            return "GL_OUT_OF_MEMORY";
        case GL_INVALID_FRAMEBUFFER_OPERATION:
            return "GL_INVALID_FRAMEBUFFER_OPERATION";
        default:
            return "UNKNOWN";
    }
}

}  // namespace ambrel::gl
