#include "game/custom/mission_list.h"

#include <cstdio>

#include "game/custom/campaign_catalogue.h"
#include "game/custom/mission_state.h"
#include "maplib/document/text_table.h"
#include "maplib/pack/share_pack.h"
#include "platform/file_tree.h"
#include "platform/files.h"

namespace ambrel {

std::int32_t missionMenuPlayers = 1;
MissionRequest missionRequest;

namespace {

std::vector<MissionEntry> gList;
std::vector<MissionRecord> gRecords;
MapDef gLoadedMission;

std::string fileName(const std::string& path) {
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
        if ((e.modes & wanted) != 0 || (e.modes == 0 && !e.inVsFolder)) gList.push_back(e);
    }
    gRecords.clear();
    for (const MissionEntry& e : gList) gRecords.push_back(missionRecord(e, missionMenuPlayers));
}

bool importPackFile(const std::string& packPath, std::string& display) {
    std::string destination, error;
    if (importPack(packPath, userFolder(), destination, error)) {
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
        platform::renamePath(path, path + (ok ? ".imported" : ".failed"));
    }
}

void requestMission(const std::string& id, const std::string& path, bool campaignZone, int players) {
    missionRequest.id = id;
    missionRequest.path = path;
    missionRequest.campaignZone = campaignZone;
    missionRequest.players = players == 2 ? 2 : 1;
    missionRequest.loadState = kMissionToLoad;
    ++missionRequest.generation;
}

const MapDef* requestedMissionMap() {
    MissionRequest& r = missionRequest;
    if (r.loadState == kMissionToLoad) {
        const std::string path = !r.path.empty() ? r.path : mapPathForId(r.id);
        std::string error;
        MapDef facts;
        const std::int32_t mode = r.players == 2 ? kMapModeCoop : kMapModeSolo;
        if (r.id.find_first_of("/\\") != std::string::npos || r.id == ".." || (r.path.empty() && r.id.empty())) {
            error = "no se encuentra el mapa";
        } else if (!loadMapFile(path, facts, error, nullptr)) {
            // the reason is already in the error text
        } else if ((facts.modes & mode) == 0) {
            error = r.players == 2 ? "el mapa no tiene el modo cooperativo" : "el mapa no tiene el modo de un jugador";
        }
        setMissionError(error);
        if (!error.empty()) std::fprintf(stderr, "[mission] %s: %s\n", path.c_str(), tr(error.c_str()));
        r.loadState = error.empty() ? kMissionLoaded : kMissionLoadFailed;
        if (r.loadState == kMissionLoaded) gLoadedMission = std::move(facts);
    }
    return r.loadState == kMissionLoaded ? &gLoadedMission : nullptr;
}

std::int32_t savedMissionDay() { return savedMissionDaySource != nullptr ? savedMissionDaySource() : 0; }

}  // namespace ambrel

namespace ambrel::customMaps {

bool importSharePack(const std::string& path, std::string& message) { return importPackFile(path, message); }

}  // namespace ambrel::customMaps
