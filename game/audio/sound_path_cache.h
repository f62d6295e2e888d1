#pragma once
// The sound system's path cache: up to 32 sound data paths with the disc entry numbers of their files.
namespace vaudio {

inline constexpr int kPathCacheSize = 32;
inline constexpr int kPathCacheMaxLength = 64;  // paths of fewer characters are cached

// Caches the entry number of a path the file system lists; -1 when it is not listed, too long or
// the cache is full.
int registerPath(const char* path);
// The cached entry number of a path, -1 when it is not cached.
int lookupPath(const char* path);
void clearPathCache();

}  // namespace vaudio
