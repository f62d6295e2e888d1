/*
 * Makes the ubershader program current along with its uniform cache and location table, and
 * returns early when it already is, though the GX state generation is bumped either way.
 */
#include "game/gx/tev_program.h"

#include "game/gx/gl_functions.h"
#include "game/gx/gl_suppress.h"
#include "game/gx/gx_state.h"
#include "game/gx/ubershader.h"
#include "game/gx/uniform_cache.h"

namespace ambrel::gl {

void selectTevProgram() {
    gx::state_touched();
    if (currentProgram == ubershaderProgram) return;
    if (gx::glSuppressed()) gx::countSuppressedGlCall();
    fns.glUseProgram(ubershaderProgram);
    selectUniformCache(ubershaderProgram);
    currentProgram = ubershaderProgram;
    currentLocations = ubershaderLocations;
    lastTevKeyValid = false;
}

}  // namespace ambrel::gl
