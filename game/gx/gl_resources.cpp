#include "game/gx/gl_resources.h"

namespace ambrel::gl {

// There is no renderer yet, so nothing is cached and there is nothing to drop.
void resetMeshCache() {}

void releaseTexture(unsigned /*texture*/) {}

void invalidateRegion(const void* /*address*/, std::size_t /*length*/) {}

}  // namespace ambrel::gl
