/*
 * Clears the shared blur amount through the reference its accessor returns.
 */
#include "game/screens/section_setup.h"

#include "game/gx/frame/post_blur.h"

namespace zen {

void resetBlur() { ambrel::gl::postBlurAmount() = 0.0f; }

}  // namespace zen
