/*
 * Keeps a fixed table that maps file paths to disc entry numbers, filled by registerPath and
 * searched from the start by lookupPath.
 */
#include "game/audio/sound_path_cache.h"

#include <cstring>

#include "src/sysBrisel/console/dvd.h"

namespace vaudio {
namespace {

struct CachedPath {
    char path[kPathCacheMaxLength];
    int entry;
};
CachedPath gPaths[kPathCacheSize];
int gCount = 0;

}  // namespace

int registerPath(const char* path) {
    const int known = lookupPath(path);
    if (known >= 0) return known;
    // At most 63 characters pass, which leaves room for the terminator that strcpy writes.
    if (gCount >= kPathCacheSize || std::strlen(path) >= kPathCacheMaxLength) return -1;
    const int entry = ambrel::dvd::convertPathToEntrynum(path);
    if (entry < 0) return -1;
    std::strcpy(gPaths[gCount].path, path);
    gPaths[gCount].entry = entry;
    ++gCount;
    return entry;
}

int lookupPath(const char* path) {
    for (int i = 0; i < gCount; ++i) {
        if (std::strcmp(gPaths[i].path, path) == 0) return gPaths[i].entry;
    }
    return -1;
}

// Lookups stop at gCount, so the old entries need no wiping.
void clearPathCache() { gCount = 0; }

}  // namespace vaudio
