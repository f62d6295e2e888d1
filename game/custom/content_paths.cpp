/*
 * Checks names given by campaign and map content and joins them to their folder; a refused name
 * gives an empty string or false.
 */
#include "game/custom/content_paths.h"

#include <cctype>

#include "maplib/document/asset_path.h"

namespace ambrel {

std::string contentFilePath(const std::string& folder, const std::string& relative) {
    if (relative.empty() || !isRelativeAssetPath(relative)) return {};
    // A drive-relative "C:name" or an alternate stream "name:stream" also leaves the folder on Windows.
    if (relative.find(':') != std::string::npos) return {};
    return folder + "/" + relative;
}

std::string contentPictureArt(const std::string& folder, const std::string& relative) {
    const std::string path = contentFilePath(folder, relative);
    return path.empty() ? std::string() : "@" + path;
}

bool isPlainContentName(const std::string& name) {
    if (name.empty() || name.front() == '.') return false;
    for (const char c : name) {
        // The cast is needed because isalnum is undefined for negative char values. Dots pass
        // after the first character: "menu.png" is accepted, ".png" and "a/b" are not.
        const bool allowed = std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-' || c == '.';
        if (!allowed) return false;
    }
    return true;
}

}  // namespace ambrel
