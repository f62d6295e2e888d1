/*
 * Creates a hidden SDL window and its OpenGL context at most once per process and hands the same
 * object to every test. The fixture asks for it in SetUp() and skips or fails through the
 * environment macro when there is none. The reason for a failed attempt is kept in one shared
 * string, which failure() returns.
 */
#include "tests/support/gl_test_context.h"

#include <SDL.h>

#include <cstdlib>
#include <ostream>

#include "game/gx/gl/gl_functions.h"
#include "tests/support/environment_skip.h"

namespace ambrel::test {

namespace {

// A local static is built on first use, so it does not depend on the order of static initialisers.
std::string& failureText() {
    static std::string text;
    return text;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    // The conversion to int prints numbers; a uint8_t would be streamed as a character.
    return out << "(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ", " << int{c.a} << ")";
}

bool nearColor(const Rgba& a, const Rgba& b, int tolerance) {
    // The channels are promoted to int before subtracting, so 3 - 5 is -2 and not 254.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

GlTestContext* GlTestContext::instance() {
    // The initialiser runs once and its null result is kept too, so a failed setup is not tried
    // again.
    static GlTestContext* made = []() -> GlTestContext* {
#if !defined(_WIN32)
        // The hint must come before SDL_InitSubSystem, which chooses the video driver.
        if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        // llvmpipe's rasteriser threads can make LeakSanitizer's tracer crash at the process's
        // exit; the tests' pictures are small, so the driver draws them on the calling thread.
        setenv("LP_NUM_THREADS", "0", 0);
#endif
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            failureText() = std::string("SDL video: ") + SDL_GetError();
            return nullptr;
        }
        // SDL reads these attributes when it creates the window and context, so setting them later
        // would have no effect on either.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_Window* window = SDL_CreateWindow("gl test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth,
                                              kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) {
            failureText() = std::string("SDL window: ") + SDL_GetError();
            return nullptr;
        }
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (!context) {
            failureText() = std::string("GL context: ") + SDL_GetError();
            SDL_DestroyWindow(window);
            return nullptr;
        }
        auto* c = new GlTestContext;  // kept until exit: the driver's state must outlive every test
        c->window_ = window;
        c->context_ = context;
        return c;
    }();
    // Repeated on each call, since a test may have left another context current.
    if (made) SDL_GL_MakeCurrent(made->window_, made->context_);
    return made;
}

const std::string& GlTestContext::failure() { return failureText(); }

Rgba GlTestContext::readPixel(int x, int y) const {
    unsigned char p[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // If GL rejects the read, p stays untouched and the result is transparent black.
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}

void GlContextTest::SetUp() {
    gl_ = GlTestContext::instance();
    if (gl_) return;
    AMBREL_SKIP_WITHOUT_ENVIRONMENT() << "no OpenGL context on this machine: " << GlTestContext::failure();
}

}  // namespace ambrel::test
