#pragma once
// The OpenGL 3.3 entry points of the map maker, found through SDL's lookup.

namespace am {

// True when every entry point was found; names the first missing one on standard error. Needs a
// current GL context.
bool loadGl();

}  // namespace am
