#pragma once
// Turning a verified disc image of the first game into the installed "assets" folder: extraction
// into a private staging folder, the data check, the two markers, and the move into place that
// never replaces an existing folder.
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

namespace budlet::launcher {

// percent and message (UTF-8).
using StageProgress = std::function<void(unsigned, const std::string&)>;

constexpr const char* kFinishingMessage = "Finishing installation...";

// "assets.partial." and the process identifier, inside the folder.
std::filesystem::path stagingFolder(const std::filesystem::path& folder);
bool installAssets(const std::filesystem::path& image, const std::filesystem::path& installDir, std::string& error,
                   const StageProgress& progress = {});
std::error_code moveIntoPlace(const std::filesystem::path& destination, const std::filesystem::path& staging);

}  // namespace budlet::launcher
