#include "launcher/hub/installed_data.h"

#include <array>
#include <string>

namespace budlet::launcher {
namespace fs = std::filesystem;
namespace {

// The archives every edition carries, then those of the European and of the USA data.
constexpr std::array<const char*, 16> kArchives = {
    "tekis", "bosses", "tekipara", "tekikey",    "ufopartsbin", "bridges",   "gates", "bomb",
    "rope",  "water",  "fl_water", "pelletsbin", "budlhead",    "effshapes", "weeds", "goal"};
constexpr std::array<const char*, 5> kEuropeanArchives = {"blo__eng", "blo__fre", "blo__ger", "blo__spa", "blo__ita"};
constexpr std::array<const char*, 2> kUsaArchives = {"blo_eng", "plants"};

bool isFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}
bool isFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}
template <std::size_t N>
bool hasPairs(const fs::path& archives, const std::array<const char*, N>& names) {
    for (const char* name : names) {
        if (!isFile(archives / (std::string(name) + ".arc")) || !isFile(archives / (std::string(name) + ".dir"))) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool hasValidAssets(const fs::path& folder) {
    const fs::path assets = folder / "assets";
    if (!isFile(assets / ".budlet-assets") || !isFolder(assets / "dataDir") ||
        !isFile(assets / "dataDir" / "parms" / "gamePrms.bin")) {
        return false;
    }
    const fs::path archives = assets / "dataDir" / "archives";
    if (!hasPairs(archives, kArchives)) return false;
    if (isFolder(assets / "dataDir" / "screen" / "ger_tex")) return hasPairs(archives, kEuropeanArchives);
    return hasPairs(archives, kUsaArchives);
}

}  // namespace budlet::launcher
