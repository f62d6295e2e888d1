#include "tools/devodizo/gl_functions.h"

#include <SDL.h>

#include <cstdio>

#include "maplib/document/text_table.h"

namespace am {

namespace {

// The entry points the map maker's drawing needs beyond OpenGL 1.1.
constexpr const char* kEntryPoints[] = {
    "glCreateShader",     "glShaderSource",        "glCompileShader",
    "glCreateProgram",    "glAttachShader",        "glLinkProgram",
    "glUseProgram",       "glGetUniformLocation",  "glGenBuffers",
    "glBindBuffer",       "glBufferData",          "glGenVertexArrays",
    "glBindVertexArray",  "glVertexAttribPointer", "glEnableVertexAttribArray",
    "glGenFramebuffers",  "glBindFramebuffer",     "glFramebufferTexture2D",
    "glGenRenderbuffers", "glDeleteFramebuffers",
};

}  // namespace

bool loadGl() {
    for (const char* name : kEntryPoints) {
        if (SDL_GL_GetProcAddress(name) == nullptr) {
            std::fprintf(stderr, ambrel::tr("[devodizo] falta la función de OpenGL %s\n"), name);
            return false;
        }
    }
    return true;
}

}  // namespace am
