#pragma once
// Paths that a map names (models, stages, terrain sources) are resolved against the game's data
// or the map's folder, so they must stay relative on every platform.
#include <string_view>

namespace ambrel {

// False for a path holding ".." anywhere, beginning with "/" or "\" (roots and UNC shares) or
// with a drive letter and ":"; true otherwise, the empty path included.
bool isRelativeAssetPath(std::string_view path);

}  // namespace ambrel
