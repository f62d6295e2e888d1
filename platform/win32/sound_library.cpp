#include "platform/sound_library.h"

namespace ambrel::platform {

// Windows' audio services print nothing of their own.
void quietSoundLibrary() {}

}  // namespace ambrel::platform
