#pragma once
// The second game's data and program: its disc (accepted by identifier and a set of required
// files, not by digest) extracted into "assets" of its own folder with a marker of its own.
#include <filesystem>
#include <string>

#include "launcher/install/game_data.h"

namespace budlet::launcher {

bool installBudlet2Assets(const std::filesystem::path& image, const std::filesystem::path& gameDir, std::string& error,
                          const StageProgress& progress = {});
bool installBudlet2Program(const std::filesystem::path& package, const std::filesystem::path& installDir,
                           std::string& error);

}  // namespace budlet::launcher
