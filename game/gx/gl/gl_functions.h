#pragma once
// The OpenGL entry points above OpenGL 1.1, called through one process-wide table that start-up
// fills from SDL. OpenGL 1.1 itself (glGetString, glEnable, glDrawArrays, ...) is linked directly.
// An entry point the driver does not provide stays null; callers of optional ones test first.

// SDL's GL header would pull in the Windows header only to learn the calling convention.
#if defined(_WIN32) && !defined(APIENTRY)
#define APIENTRY __stdcall
#endif
#include <SDL_opengl.h>

namespace ambrel::gl {

// (type, name) of every loaded entry point, grouped as start-up loads them.
#define AMBREL_GL_ENTRY_POINTS(X)                                  \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                     \
    X(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap)                   \
    X(PFNGLBLENDEQUATIONPROC, glBlendEquation)                     \
    X(PFNGLDRAWBUFFERSPROC, glDrawBuffers)                         \
    X(PFNGLINVALIDATEFRAMEBUFFERPROC, glInvalidateFramebuffer)     \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                 \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                 \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                           \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                           \
    X(PFNGLBUFFERDATAPROC, glBufferData)                           \
    X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                     \
    X(PFNGLMAPBUFFERRANGEPROC, glMapBufferRange)                   \
    X(PFNGLUNMAPBUFFERPROC, glUnmapBuffer)                         \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray) \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)         \
    X(PFNGLFENCESYNCPROC, glFenceSync)                             \
    X(PFNGLCLIENTWAITSYNCPROC, glClientWaitSync)                   \
    X(PFNGLDELETESYNCPROC, glDeleteSync)                           \
    X(PFNGLCREATESHADERPROC, glCreateShader)                       \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                       \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                     \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                     \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                       \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                         \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                           \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)           \
    X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation)           \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                       \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                     \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                         \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)               \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                       \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)             \
    X(PFNGLGETACTIVEUNIFORMPROC, glGetActiveUniform)               \
    X(PFNGLGETUNIFORMIVPROC, glGetUniformiv)                       \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)               \
    X(PFNGLUNIFORMMATRIX3FVPROC, glUniformMatrix3fv)               \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                             \
    X(PFNGLUNIFORM1FPROC, glUniform1f)                             \
    X(PFNGLUNIFORM4FPROC, glUniform4f)                             \
    X(PFNGLUNIFORM4FVPROC, glUniform4fv)                           \
    X(PFNGLUNIFORM3FPROC, glUniform3f)                             \
    X(PFNGLUNIFORM2FPROC, glUniform2f)                             \
    X(PFNGLUNIFORM2IPROC, glUniform2i)                             \
    X(PFNGLUNIFORM4IPROC, glUniform4i)                             \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                 \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                 \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)       \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)   \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                 \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)               \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)               \
    X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage)         \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer) \
    X(PFNGLGENQUERIESPROC, glGenQueries)                           \
    X(PFNGLBEGINQUERYPROC, glBeginQuery)                           \
    X(PFNGLENDQUERYPROC, glEndQuery)                               \
    X(PFNGLGETQUERYOBJECTIVPROC, glGetQueryObjectiv)               \
    X(PFNGLGETQUERYOBJECTUI64VPROC, glGetQueryObjectui64v)         \
    X(PFNGLGETPROGRAMBINARYPROC, glGetProgramBinary)               \
    X(PFNGLPROGRAMBINARYPROC, glProgramBinary)                     \
    X(PFNGLPROGRAMPARAMETERIPROC, glProgramParameteri)

struct GlFunctions {
#define AMBREL_GL_DECLARE(type, name) type name = nullptr;
    AMBREL_GL_ENTRY_POINTS(AMBREL_GL_DECLARE)
#undef AMBREL_GL_DECLARE
};

// The table every GL call above OpenGL 1.1 goes through.
GlFunctions& fns();

// Fills the table from the current context: every entry point, and for the timer queries each
// missing one again under its EXT name. Returns how many were found.
int loadFunctionTable();

// The name of a glGetError code, "UNKNOWN" for any other; the stack errors are named only when
// `namesStackErrors` is set (start-up's checks report them as unknown).
const char* glErrorName(GLenum error, bool namesStackErrors);

}  // namespace ambrel::gl
