#pragma once
// The lists of the user's maps: "Mis mapas" on the home window (the recent and last maps and those
// of the game's versus map folder, newest change first, with modes and age) and the saved maps of
// that folder by name for the open dialog.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/devodizo/list_orders.h"

namespace am {

// At most this many maps are listed on the home window.
inline constexpr std::size_t kMyMapsMost = 60;

using MapListEntry = MyMapRow;
using SavedMap = NamedPath;

// The age of a change `elapsed` seconds ago, in whole days (a future time is today), translated.
std::string mapAgeText(std::int64_t elapsed);
// The home window's list at `now` (seconds since 1970): the recent maps in their order with the
// last map in front when it is not among them, then each map.json of `vsFolder`; the files that
// exist, the first kMyMapsMost of them, newest change first.
std::vector<MapListEntry> listMyMaps(const std::vector<std::string>& recentMaps, const std::string& lastMap,
                                     const std::string& vsFolder, std::int64_t now);
// Each map.json of `vsFolder`, by name and then by path.
std::vector<SavedMap> listVsMaps(const std::string& vsFolder);
// Whether the name holds the search text, ASCII letters compared without case.
bool mapNameMatches(const std::string& name, const std::string& search);

}  // namespace am
