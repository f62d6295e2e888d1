#pragma once
// Paths named by campaign and map content (pictures, world maps, zone photos) are resolved inside
// the content's own folder: a setting that is absolute, climbs out with "..", or names a drive is
// refused, so a downloaded campaign cannot make the game read files elsewhere.
#include <string>

namespace ambrel {

// folder + "/" + relative, or empty when the relative path is empty or would leave the folder.
std::string contentFilePath(const std::string& folder, const std::string& relative);
// The art-texture name ("@" + path) of a picture inside the folder, or empty (no picture).
std::string contentPictureArt(const std::string& folder, const std::string& relative);
// A name of the game's own pictures ("game:" photos, menu textures): letters, digits, '_', '-'
// and '.', not beginning with '.'; no folder separators.
bool isPlainContentName(const std::string& name);

}  // namespace ambrel
