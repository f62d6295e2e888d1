// "Mis mapas" on the home window and the saved maps of the game's versus map folder. Both read
// each map.json to show the map's own name rather than its folder's.
#include "tools/devodizo/my_maps.h"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "maplib/document/map_doc.h"
#include "maplib/document/map_json.h"
#include "maplib/document/text_table.h"
#include "platform/file_tree.h"
#include "platform/files.h"
#include "tools/common/config.h"
#include "tools/common/imgui_compat.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/map_files.h"
#include "tools/devodizo/panel_widgets.h"

namespace am {

namespace {

constexpr std::int64_t kDaySeconds = 86400;
constexpr std::size_t kAgeBytes = 63;
constexpr double kRefreshSeconds = 3.0;
constexpr float kRowHeight = 76.0f;

// The name of the folder holding `path`.
std::string folderName(const std::string& path) {
    try {
        return toUtf8(pathFromUtf8(path).parent_path().filename());
    } catch (const std::exception&) {
        return {};
    }
}

// The file's last change in seconds since 1970; false when it cannot be read.
bool modifiedSeconds(const std::string& path, std::int64_t& seconds) {
    std::error_code error;
    std::filesystem::file_time_type time;
    try {
        time = std::filesystem::last_write_time(pathFromUtf8(path), error);
    } catch (const std::exception&) {
        return false;
    }
    if (error) return false;
    // The file clock may count from another epoch than the system clock; converted, the value can
    // be subtracted from the wall clock in listMyMaps.
    const auto system = std::chrono::file_clock::to_sys(time);
    seconds = std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
    return true;
}

// The map document of a file; false when it cannot be read or parsed.
bool readMap(const std::string& path, ambrel::MapDoc& map) {
    std::string text;
    std::string error;
    // The parser's message is dropped: callers keep the folder's name when this fails, and use
    // `map` just when it succeeds.
    return readTextFile(path, text) && ambrel::parseMapJson(text.data(), text.size(), map, error);
}

// VS and coop give "VS · Coop", the two escaped bytes being the UTF-8 middle dot; with none of the
// three modes set the text is empty.
std::string modesText(std::int32_t modes) {
    std::string text;
    const auto add = [&text](const char* name) {
        if (!text.empty()) text += " \xC2\xB7 ";
        text += name;
    };
    if ((modes & ambrel::kModeVs) != 0) add("VS");
    if ((modes & ambrel::kModeSolo) != 0) add(ambrel::tr("Solo"));
    if ((modes & ambrel::kModeCoop) != 0) add(ambrel::tr("Coop"));
    return text;
}

// The map.json of each entry of the folder that has one.
std::vector<std::string> vsMapFiles(const std::string& vsFolder) {
    std::vector<std::string> files;
    for (const std::string& entry : ambrel::platform::listDirectory(vsFolder)) {
        const std::string file = ambrel::platform::joinPath(ambrel::platform::joinPath(vsFolder, entry), "map.json");
        if (ambrel::platform::fileExists(file)) files.push_back(file);
    }
    return files;
}

// A path as one spelling: absolute (a map named on the command line may be relative to the folder
// the program started in), without "." and "..", with the host's separators.
std::filesystem::path oneSpelling(const std::string& path) {
    std::error_code error;
    const std::filesystem::path native = pathFromUtf8(path);
    const std::filesystem::path whole = std::filesystem::absolute(native, error);
    // Normalising is textual: "a/./b/../map.json" becomes "a/map.json" without the file having to
    // exist. If no absolute path can be made, the given one is normalised instead.
    return (error ? native : whole).lexically_normal();
}

bool samePath(const std::string& a, const std::string& b) {
    try {
        return oneSpelling(a) == oneSpelling(b);
    } catch (const std::exception&) {
        return a == b;
    }
}

// The bytes of accented UTF-8 letters lie outside A to Z and pass unchanged, so the text stays
// valid and "É" does not match "é".
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string mapAgeText(std::int64_t elapsed) {
    // Counts spans of 24 hours, not calendar dates: 82800 seconds, 23 hours, gives 0 and reads as
    // today even across midnight, and 100000 gives 1. A negative span divides to 0 or less and is
    // caught by the same test.
    const std::int64_t days = elapsed / kDaySeconds;
    if (days <= 0) return ambrel::tr("hoy");
    if (days == 1) return ambrel::tr("ayer");
    char text[kAgeBytes + 1];
    std::snprintf(text, sizeof text, ambrel::tr("hace %d días"), static_cast<int>(days));
    return text;
}

// Works in three steps: paths are gathered without duplicates, the existing ones become entries up
// to the limit, and sorting comes last. The limit therefore goes by the gathering order, not by
// age, and a recent map wins over a newer one of the versus folder.
std::vector<MapListEntry> listMyMaps(const std::vector<std::string>& recentMaps, const std::string& lastMap,
                                     const std::string& vsFolder, std::int64_t now) {
    std::vector<std::string> candidates;
    // One map spelt with either separator on Windows, or by a relative and an absolute path, is still
    // one map.
    const auto listed = [&candidates](const std::string& file) {
        return std::any_of(candidates.begin(), candidates.end(),
                           [&file](const std::string& c) { return samePath(c, file); });
    };
    for (const std::string& file : recentMaps) {
        if (!listed(file)) candidates.push_back(file);
    }
    // In front so that the limit cannot drop it for being late in the order; if a recent entry
    // already names it, that entry keeps its place.
    if (!lastMap.empty() && !listed(lastMap)) candidates.insert(candidates.begin(), lastMap);
    for (std::string& file : vsMapFiles(vsFolder)) {
        if (!listed(file)) candidates.push_back(file);
    }
    std::vector<MapListEntry> entries;
    for (const std::string& file : candidates) {
        // Counts entries, not candidates, so missing files take no place: with 70 candidates of
        // which the first 15 are gone, the other 55 are listed.
        if (entries.size() >= kMyMapsMost) break;
        if (!ambrel::platform::fileExists(file)) continue;
        MapListEntry entry;
        // Stands when the map cannot be read: a damaged file is still listed, under its folder's
        // name and with no modes.
        entry.name = folderName(file);
        entry.path = file;
        const bool timed = modifiedSeconds(file, entry.mapTime);
        ambrel::MapDoc map;
        if (readMap(file, map)) {
            entry.name = map.name;
            entry.modes = modesText(map.modes);
        }
        if (timed) entry.age = mapAgeText(now - entry.mapTime);
        entries.push_back(std::move(entry));
    }
    sortMyMaps(entries);
    return entries;
}

std::vector<SavedMap> listVsMaps(const std::string& vsFolder) {
    std::vector<SavedMap> maps;
    for (const std::string& file : vsMapFiles(vsFolder)) {
        SavedMap saved{folderName(file), file};
        ambrel::MapDoc map;
        if (readMap(file, map)) saved.name = map.name;
        maps.push_back(std::move(saved));
    }
    // After the names are read, since a map's own name may sort differently from its folder's.
    sortNamedPaths(maps);
    return maps;
}

// Both are lowered as copies, so "LAGO" is found in "Mi Lago" at position 3. An empty search
// matches any name.
bool mapNameMatches(const std::string& name, const std::string& search) {
    std::string haystack = name;
    std::string needle = search;
    std::transform(haystack.begin(), haystack.end(), haystack.begin(), asciiLower);
    std::transform(needle.begin(), needle.end(), needle.begin(), asciiLower);
    return haystack.find(needle) != std::string::npos;
}

unsigned int App::mapThumb(const std::string& mapFile) {
    const std::string thumb = ambrel::platform::joinPath(ambrel::platform::parentDirectory(mapFile), "thumb.png");
    // Asked again while missing: the cache would otherwise remember a picture the next save writes.
    return ambrel::platform::fileExists(thumb) ? textureFor(thumb) : 0;
}

void App::listSavedMaps() { myMaps = listVsMaps(ambrel::platform::joinPath(config.gameFolder(), "user/maps/vs")); }

void App::drawMyMaps(float width) {
    ImGuiCompat::SeparatorText(ambrel::tr("Mis mapas"));
    const double now = clockSeconds();
    // The program clock measures the pause between refreshes; the wall clock is for ages, as file
    // times count from 1970.
    if (now - myMapsRefreshed > kRefreshSeconds) {
        myMapsRefreshed = now;
        const std::int64_t wallClock =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        myMapsList = listMyMaps(config.recentMaps, config.lastMap,
                                ambrel::platform::joinPath(config.gameFolder(), "user/maps/vs"), wallClock);
    }
    if (myMapsList.empty()) {
        noteText(ambrel::tr("Aquí saldrán tus mapas: los que crees, guardes o abras."));
        return;
    }
    ImGui::SetNextItemWidth(width - 8.0f);
    ImGui::InputTextWithHint("##maps_filter", ambrel::tr("Buscar..."), myMapsSearch, sizeof myMapsSearch);
    if (ImGui::BeginChild("##maps_list")) {
        const float fontSize = ImGui::GetFontSize();
        for (std::size_t i = 0; i < myMapsList.size(); ++i) {
            const MapListEntry& entry = myMapsList[i];
            if (myMapsSearch[0] != '\0' && !mapNameMatches(entry.name, myMapsSearch)) continue;
            // Rows share the label "##recent", so the index tells them apart; it is the place in
            // the whole list, so typing in the search does not change a row's ID.
            ImGui::PushID(static_cast<int>(i));
            // Taken before the Selectable, which moves the cursor on; picture and texts are
            // painted over the row from this corner.
            const ImVec2 at = ImGui::GetCursorScreenPos();
            const bool clicked = ImGui::Selectable("##recent", false, 0, ImVec2(width - 8.0f, kRowHeight));
            if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", entry.path.c_str());
            ImDrawList* list = ImGui::GetWindowDrawList();
            const unsigned int picture = mapThumb(entry.path);
            if (picture != 0) {
                list->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(picture)),
                               ImVec2(at.x + 4.0f, at.y + 6.0f), ImVec2(at.x + 68.0f, at.y + 70.0f));
            } else {
                list->AddRectFilled(ImVec2(at.x + 4.0f, at.y + 6.0f), ImVec2(at.x + 68.0f, at.y + 70.0f),
                                    IM_COL32(60, 80, 50, 255), 4.0f);
            }
            // Cuts a long name at the row's edge; the final true also keeps the list's own
            // clipping, so a row half scrolled out does not spill.
            list->PushClipRect(ImVec2(at.x + 80.0f, at.y), ImVec2(at.x + width - 12.0f, at.y + kRowHeight), true);
            const float line = fontSize + 4.0f;
            list->AddText(ImVec2(at.x + 80.0f, at.y + 10.0f), IM_COL32(236, 230, 200, 255), entry.name.c_str());
            list->AddText(ImVec2(at.x + 80.0f, at.y + 10.0f + line), IM_COL32(170, 200, 140, 255), entry.modes.c_str());
            list->AddText(ImVec2(at.x + 80.0f, at.y + 10.0f + 2.0f * line), IM_COL32(150, 150, 140, 255),
                          entry.age.c_str());
            list->PopClipRect();
            ImGui::PopID();
            if (clicked) {
                // A copy, since `entry` refers into myMapsList and must not be relied on if
                // openMap changes the list.
                const std::string path = entry.path;
                openMap(path);
                // The screen changes only when the document now has this path; if opening leaves
                // another document in place, the home window stays.
                if (doc.path == path) screen = 3;
                break;
            }
        }
    }
    // Owed even when BeginChild returns false, which is why the click above leaves by break and
    // not by return.
    ImGui::EndChild();
}

}  // namespace am
