/*
 * Writes and reads the text ids of boxes cut from stage models. makeCutId prints the corners in
 * the order parseCutId scans them, so the two must change together. Corners are rounded to whole
 * numbers on the way: 10.6 comes back as 11.
 */
#include "maplib/gameformats/cut_id.h"

#include <cstdio>
#include <utility>

namespace ambrel {

namespace {

constexpr std::string_view kPrefix = "cut:";
constexpr std::string_view kObjectsOnly = "|obj";
constexpr int kCorners = 6;
constexpr std::size_t kCornerTextSize = 160;  // only absurd coordinates fill it; the rest is cut off

}  // namespace

std::string makeCutId(const std::string& modelPath, Vec3 lo, Vec3 hi, bool objectsOnly) {
    char corners[kCornerTextSize];
    std::snprintf(corners, sizeof corners, "|%.0f,%.0f,%.0f,%.0f,%.0f,%.0f", static_cast<double>(lo.x),
                  static_cast<double>(lo.y), static_cast<double>(lo.z), static_cast<double>(hi.x),
                  static_cast<double>(hi.y), static_cast<double>(hi.z));
    std::string id = std::string(kPrefix) + modelPath + corners;
    if (objectsOnly) id += kObjectsOnly;
    return id;
}

bool parseCutId(const std::string& id, std::string& path, Vec3& lo, Vec3& hi, bool* objectsOnly) {
    if (objectsOnly) {
        *objectsOnly = id.size() > kObjectsOnly.size() && id.ends_with(kObjectsOnly);
    }
    if (!id.starts_with(kPrefix)) return false;
    // The first bar after the prefix ends the path, so a model path must not contain one.
    const std::size_t bar = id.find('|', kPrefix.size());
    if (bar == std::string::npos) return false;
    path = id.substr(kPrefix.size(), bar - kPrefix.size());
    if (path.empty() || path.find("..") != std::string::npos) return false;
    // Scanning ends with the sixth number, so an "|obj" ending needs no removal first. The outputs
    // may already be partly written when this fails.
    if (std::sscanf(id.c_str() + bar + 1, "%f,%f,%f,%f,%f,%f", &lo.x, &lo.y, &lo.z, &hi.x, &hi.y, &hi.z) != kCorners) {
        return false;
    }
    if (lo.x > hi.x) std::swap(lo.x, hi.x);
    if (lo.y > hi.y) std::swap(lo.y, hi.y);
    if (lo.z > hi.z) std::swap(lo.z, hi.z);
    return true;
}

}  // namespace ambrel
