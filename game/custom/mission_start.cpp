/*
 * Loads the selected mission map on demand, sizes its progress state and restores saved progress
 * at the start of a day. missionMapState remembers success or failure, so later calls to
 * missionMap return at once. A separate notice keeps the reason a map start was refused, for
 * whoever displays it.
 */
#include "game/custom/mission_start.h"

#include <cstdio>

#include "game/custom/custom_map_catalogue.h"
#include "game/custom/custom_map_run_state.h"
#include "game/custom/mission_map_def.h"
#include "game/custom/mission_state.h"
#include "game/custom/mission_state_file.h"
#include "maplib/document/map_def_build.h"
#include "maplib/document/text_table.h"

namespace ambrel {

namespace {

// Not the standard FNV basis, so that a plain FNV-1a of the same text never matches by accident.
constexpr std::uint64_t kFingerprintBasis = 0x6a09e667f3bcc908ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;

// Other code reaches this object through missionMapDef; a later successful load overwrites its
// contents in place.
MapDef gMissionMap;

struct RefusedStart {
    std::string line;
    const char* lines[1] = {};
    bool shown = false;
    bool timed = false;
    std::uint32_t startedAt = 0;
};
RefusedStart gRefusedStart;

}  // namespace

void noteMapStartRefused(const std::string& line) {
    gRefusedStart.line = line;
    gRefusedStart.shown = true;
    // A new refusal restarts the clock, even while an older notice is up.
    gRefusedStart.timed = false;
}

bool mapStartRefusedNotice(std::uint32_t now, std::uint32_t& startedAt, const char* const*& lines, int& count) {
    RefusedStart& r = gRefusedStart;
    if (!r.shown) return false;
    // Time runs from the first query, not from the refusal, so a wait before the first query does
    // not shorten the notice.
    if (!r.timed) {
        r.startedAt = now;
        r.timed = true;
    }
    // Refreshed on each query, because assigning a new line can move its buffer. The pointer given
    // out is good until the line changes.
    r.lines[0] = r.line.c_str();
    startedAt = r.startedAt;
    lines = r.lines;
    count = 1;
    return true;
}

void clearMapStartRefusedNotice() { gRefusedStart.shown = false; }

std::uint64_t mapFingerprint(const std::string& text) {
    std::uint64_t hash = kFingerprintBasis;
    for (const char c : text) {
        // Through unsigned char, so bytes above 127 hash alike whether or not char is signed.
        hash ^= static_cast<unsigned char>(c);
        hash *= kFnvPrime;
    }
    return hash;
}

// Loads into a local map, so a failed attempt leaves gMissionMap as it was. A given path wins over
// an id, and with neither the load fails.
const MapDef* missionMap() {
    if (missionMapState == kMissionLoaded) return &gMissionMap;
    if (missionMapState == kMissionLoadFailed) return nullptr;
    missionErrorText.clear();
    setLanguageSpanish(missionLanguageSpanish != nullptr && missionLanguageSpanish() ? 1 : 0);
    std::string path;
    std::string raw;
    std::string error;
    MapDef map;
    if (!missionPath.empty()) {
        path = missionPath;
    } else if (missionId.empty()) {
        error = "no hay mapa elegido";
    } else {
        path = mapPathForId(missionId);
    }
    if (error.empty() && loadMapFile(path, map, error, &raw)) {
        // A map unfit for the number of players is refused through the error text, which alone
        // decides below.
        checkMapForMode(map, missionPlayers() == 2 ? kMapModeCoop : kMapModeSolo, error);
    }
    missionMapFingerprint = mapFingerprint(raw);
    if (!error.empty()) {
        missionErrorText = error;
        std::fprintf(stderr, "[mission] %s: %s\n", path.c_str(), error.c_str());
        missionMapState = kMissionLoadFailed;
        missionMapDef = nullptr;
        return nullptr;
    }
    gMissionMap = std::move(map);
    missionMapState = kMissionLoaded;
    missionMapDef = &gMissionMap;
    // Must follow the change of state: clearMissionState sizes its lists from gMissionMap only
    // once the map counts as loaded.
    clearMissionState();
    return &gMissionMap;
}

void clearMissionState() {
    static const MapDef kNoMap;
    // Without a loaded map the lists become empty, and index queries then answer their defaults.
    const MapDef& map = missionMapState == kMissionLoaded ? gMissionMap : kNoMap;
    MissionState& s = currentMissionState;
    s = MissionState{};
    s.parts.assign(map.storyParts.size(), 0);
    s.pellets.assign(map.pellets.size(), 0);
    s.enemyDeathDays.assign(map.enemies.size(), 0);
    s.objects.assign(map.constructions.size(), 0);
    s.objectStates.assign(s.objects.size(), std::string());
    s.triggers.assign(map.triggers.size(), 0);
    s.triggerCounts.assign(s.triggers.size(), 0);
}

void startMissionDay(bool loadSaved) {
    const MapDef* map = missionMap();
    if (map == nullptr) return;
    clearMissionState();
    if (campaignZoneFlag) {
        if (!missionZoneStateText.empty()) {
            // Parsed into a separate copy, so a text that fails to parse leaves the freshly
            // cleared state in use.
            MissionState saved = captureMissionState();
            if (parseMissionState(missionZoneStateText, saved)) currentMissionState = std::move(saved);
        }
        // Inside a campaign the slot's day is the one that counts.
        currentMissionState.day = 1;
    } else if (loadSaved) {
        MissionState saved = captureMissionState();
        if (loadMissionState(saved)) {
            // A save without recorded modifiers keeps the ones already chosen for this run.
            if (saved.modifiersRecorded != 0) missionModifiers = saved.modifiers;
            currentMissionState = std::move(saved);
        }
    }
    std::fprintf(stderr, "[mission] %s: día %d de %d%s\n", (!missionPath.empty() ? missionPath : missionId).c_str(),
                 currentMissionState.day, map->days, campaignZoneFlag ? " (zona de campaña)" : "");
}

}  // namespace ambrel
