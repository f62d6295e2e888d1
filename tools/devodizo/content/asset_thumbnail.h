#pragma once
// One asset at a time: its catalogue group, and reading it for its figures and its thumbnail.
#include <cstdint>
#include <filesystem>
#include <string>

#include "tools/devodizo/content/asset_index.h"

namespace ambrel {

std::string assetCategory(const std::string& path, std::int32_t kind);
// "%016llx.png" of the path's hash: the same path always names the same thumbnail.
std::string assetThumbName(const std::string& path);
// Fills the entry's figures or its error and writes its thumbnail; never fails as a whole.
void assetThumbnail(const std::filesystem::path& file, const std::filesystem::path& thumbsDir, AssetEntry& entry);

}  // namespace ambrel
