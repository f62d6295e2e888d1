/*
 * Builds the mission menu's list for the chosen number of players, imports waiting share packs and
 * records which mission to load next. The menu lists are empty until rebuildMissionList() runs,
 * and it has to run again when the player count changes, because both the filter and the records
 * depend on it. Records and the saved day come through optional hooks; without one the answer is
 * an empty record or day 0.
 */
#include "game/custom/mission_list.h"

#include <cstdio>

#include "game/custom/campaign_catalogue.h"
#include "game/custom/custom_map_run_state.h"
#include "maplib/document/text_table.h"
#include "maplib/pack/share_pack.h"
#include "platform/files.h"

namespace ambrel {

std::int32_t missionMenuPlayers = 1;

namespace {

std::vector<MissionEntry> gList;
std::vector<MissionRecord> gRecords;

std::string fileName(const std::string& path) {
    // Accepts both kinds of slash, so Windows paths work too.
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

void append(std::string& list, const std::string& item) { list += (list.empty() ? "" : ", ") + item; }

}  // namespace

MissionRecord missionRecord(const MissionEntry& mission, int players) {
    return missionRecordSource != nullptr ? missionRecordSource(mission, players) : MissionRecord{};
}

const std::vector<MissionEntry>& missionMenuList() { return gList; }
const std::vector<MissionRecord>& missionMenuRecords() { return gRecords; }

void rebuildMissionList(bool rescan) {
    if (!campaignsScanned() || rescan) scanCampaigns();
    gList.clear();
    const std::int32_t wanted = missionMenuPlayers == 2 ? kMapModeCoop : kMapModeSolo;
    for (const MissionEntry& e : scanMaps(rescan)) {
        // Modes are bit flags. A map with none set is listed for either player count, unless it
        // lies in the versus folder.
        if ((e.modes & wanted) != 0 || (e.modes == 0 && !e.inVsFolder)) gList.push_back(e);
    }
    gRecords.clear();
    // Filled in the list's order, so record i belongs to mission i. A rebuild makes references to
    // earlier entries of either list invalid.
    for (const MissionEntry& e : gList) gRecords.push_back(missionRecord(e, missionMenuPlayers));
}

bool importPackFile(const std::string& packPath, std::string& display) {
    std::string destination, error;
    if (importPack(packPath, userFolder(), destination, error)) {
        // The caller gets one text for both cases: the installed name on success, or the pack's
        // name with the error.
        display = fileName(destination);
        std::fprintf(stderr, "[packs] %s -> %s\n", packPath.c_str(), destination.c_str());
        return true;
    }
    display = fileName(packPath) + ": " + error;
    return false;
}

void importWaitingPacks(std::string& installed, std::string& failed) {
    const std::string folder = userFolder() + "/import";
    for (const std::string& name : platform::listDirectory(folder)) {
        // Only these two extensions, byte for byte: marked files are never taken again.
        if (!endsWith(name, ".ambrelpack") && !endsWith(name, ".zip")) continue;
        const std::string path = folder + "/" + name;
        if (!platform::fileExists(path)) continue;
        std::string display;
        const bool ok = importPackFile(path, display);
        append(ok ? installed : failed, display);
        // A marker left by an earlier pack of the same name is replaced, so this one is not taken again.
        platform::moveReplacing(path, path + (ok ? ".imported" : ".failed"));
    }
}

void requestMission(const std::string& id, const std::string& path, bool campaignZone, int players) {
    missionId = id;
    missionPath = path;
    campaignZoneFlag = campaignZone;
    missionPlayerCount = players == 2 ? 2 : 1;
    // Leaving the loaded state also makes the day rules stop using the previous map, since they
    // read it only in that state.
    missionMapState = kMissionToLoad;
    // Rises with each request, so asking for the same mission twice still gives a new number.
    ++missionCounter;
}

std::int32_t savedMissionDay() { return savedMissionDaySource != nullptr ? savedMissionDaySource() : 0; }

}  // namespace ambrel

namespace ambrel::customMaps {

bool importSharePack(const std::string& path, std::string& message) { return importPackFile(path, message); }

}  // namespace ambrel::customMaps
