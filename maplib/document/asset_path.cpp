/*
 * Judges a path by its text alone, without touching the disk or asking the platform, so the same
 * path gets the same answer everywhere.
 */
#include "maplib/document/asset_path.h"

namespace ambrel {

bool isRelativeAssetPath(std::string_view path) {
    if (path.find("..") != std::string_view::npos) return false;
    if (!path.empty() && (path[0] == '/' || path[0] == '\\')) return false;
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (path.size() >= 2 && letter(path[0]) && path[1] == ':') return false;  // "C:\x", "C:x", "C:/x"
    return true;
}

}  // namespace ambrel
