#include "platform/sound_library.h"

#include <dlfcn.h>

namespace ambrel::platform {

namespace {

// ALSA's error handler type (snd_lib_error_handler_t).
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

void silentAlsaHandler(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void quietSoundLibrary() {
    // The same library SDL loads when it tries ALSA; the handler is the library's one global
    // setting, so it is set before SDL opens anything. The library stays loaded for the process.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr) return;
    if (auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(silentAlsaHandler);
    }
}

}  // namespace ambrel::platform
