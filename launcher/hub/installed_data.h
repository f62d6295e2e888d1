#pragma once
// Whether a folder holds a complete extraction of the first game's data.
#include <filesystem>

namespace budlet::launcher {

bool hasValidAssets(const std::filesystem::path& folder);

}  // namespace budlet::launcher
