#pragma once
// The map maker's index of the game's data folder: one record per model, texture, generator file
// and stage scene, kept in a cache folder with the thumbnails so that later starts read only what
// changed.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace ambrel {

struct AssetEntry {
    std::string path;       // relative to the data folder, "/" between elements, case as on disk
    std::int32_t kind = 0;  // 0 model, 1 texture, 2 generators, 3 scene
    std::string category;
    std::uint64_t size = 0;
    std::int64_t mtime = 0;
    std::int32_t triangles = 0;
    std::int32_t vertices = 0;
    std::int32_t textures = 0;
    std::int32_t joints = 0;
    std::int32_t collisionTris = 0;
    std::array<float, 6> bounds{};  // min x, y, z, max x, y, z
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t generators = 0;
    std::string mapFile;
    std::string thumb;  // full path of the thumbnail, empty when none
    std::string error;
};

struct AssetIndex {
    std::string dataDir;
    std::string cacheDir;
    std::vector<AssetEntry> entries;
};

// Byte order of the paths, unsigned, no folding: the order of the index and of its file.
bool assetPathLess(const std::string& a, const std::string& b);
bool assetEntryLess(const AssetEntry& a, const AssetEntry& b);

// A found file: its native full path and its new entry (path, kind, category, size, mtime set).
using FoundAsset = std::pair<std::filesystem::path, AssetEntry>;
void sortFoundAssets(std::vector<FoundAsset>& found);

// Nanoseconds from 2174-01-01 UTC, in whole seconds: the stored form of a last-write time.
std::int64_t assetMtimeFromUnixSeconds(std::int64_t seconds);

std::string cacheDir();
nlohmann::json assetEntryJson(const AssetEntry& entry);
bool readAssetIndex(const std::string& cacheDir, AssetIndex& index, std::string& error);
bool writeAssetIndex(const AssetIndex& index, const std::string& cacheDir, std::string& error);

using AssetProgress = std::function<void(std::size_t done, std::size_t total, const std::string& name)>;
bool buildAssetIndex(const std::string& dataDir, const std::string& cacheDir, AssetIndex& index, std::string& error,
                     const AssetProgress& progress);

}  // namespace ambrel
