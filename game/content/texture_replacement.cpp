/*
 * Defines the one shared switch object, with everything off at first.
 */
#include "game/content/texture_replacement.h"

namespace ambrel::texpack {

TextureReplacement textureReplacement;

}  // namespace ambrel::texpack
