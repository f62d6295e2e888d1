/*
 * Builds a texture path from the system's folder and a name's last part, then loads it.
 */
#include "game/port/menu_texture.h"

#include <cstdio>
#include <cstring>

#include "src/sysBrisel/system/system.h"

namespace ambrel::ui {
namespace {

constexpr int kPathCapacity = 256;

const char* filePart(const char* path) {
    const char* part = path;
    for (const char* at = path; *at != '\0'; ++at) {
        if (*at == '/' || *at == '\\') part = at + 1;
    }
    return part;
}

}  // namespace

Texture* loadMenuTexture(const char* name) {
    if (name == nullptr) return nullptr;
    char path[kPathCapacity];
    const int length = std::snprintf(path, sizeof path, "%s%s", gsys->textureFolder, filePart(name));
    // The returned length is that of the whole path, so one of 256 characters or more is refused,
    // not cut.
    if (length < 0 || length >= kPathCapacity) return nullptr;
    return gsys->loadTexture(path);
}

}  // namespace ambrel::ui
