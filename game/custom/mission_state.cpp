#include "game/custom/mission_state.h"

#include <cstring>
#include <map>
#include <set>

#include "game/custom/mission_play.h"

namespace ambrel {

namespace {

constexpr int kValueX = 10;  // trigger action record fields
constexpr int kValueZ = 11;
constexpr int kSpawnFirst = 15;

struct MissionDay {
    const MissionMapData* map = nullptr;
    std::map<int, std::string> objectStates;
    std::set<int> gone;
    std::set<int> killed;
    std::set<int> constructionsDone;
    std::set<int> delivered;  // map pellets
    std::string cacheImage;
    float bannerSeconds = 0.0f;
    int onionsFound = 0;
};

MissionDay& day() {
    static MissionDay state;
    return state;
}

float asFloat(std::int32_t value) {
    float f = 0.0f;
    std::memcpy(&f, &value, sizeof f);
    return f;
}

}  // namespace

float MissionTriggerAction::x() const { return asFloat(values[kValueX]); }
float MissionTriggerAction::z() const { return asFloat(values[kValueZ]); }
MapSpawnSpec MissionTriggerAction::spawn() const {
    const std::int32_t* v = values + kSpawnFirst;
    return MapSpawnSpec{v[0], static_cast<std::uint32_t>(v[1]), v[2], v[3], v[4], asFloat(v[5])};
}

const MissionMapData* missionMap() { return missionActive() ? day().map : nullptr; }
void setMissionMap(const MissionMapData* map) {
    // Another mission's map starts its own deliveries.
    if (day().map != map) day().delivered.clear();
    day().map = map;
}

bool missionStoryPartCollected(int /*index*/) { return false; }
bool missionPelletCollected(int /*index*/) { return false; }
bool missionConstructionDestroyed(int index) { return day().gone.count(index) != 0; }
bool missionEnemyAdmittedToday(int index) { return day().killed.count(index) == 0; }

std::string missionObjectState(int index) {
    const auto found = day().objectStates.find(index);
    return found != day().objectStates.end() ? found->second : std::string();
}
void missionSetObjectState(int index, const std::string& text) { day().objectStates[index] = text; }
void missionMarkObjectGone(int index) { day().gone.insert(index); }
void missionMarkEnemyKilled(int index) { day().killed.insert(index); }
void missionMarkDelivered(std::uint32_t pelletId) {
    if (!missionActive()) return;
    const MapDef& map = currentMapDef();
    for (int i = 0; i < mapDefPelletCount(); ++i) {
        if (map.pellets[static_cast<std::size_t>(i)].pellet != pelletId) continue;
        if (day().delivered.insert(i).second) return;
    }
}
bool missionPelletDelivered(int index) { return day().delivered.count(index) != 0; }
std::string missionCacheImage() { return day().cacheImage; }
void missionSetCacheImage(const std::string& text) { day().cacheImage = text; }

void missionSetCounts(int /*born*/, int /*enemiesKilled*/) {}
void missionEvaluateTriggers(float frameSeconds, int /*budlets*/, int /*bossesAlive*/, const int (&/*perColour*/)[3]) {
    MissionDay& state = day();
    state.bannerSeconds = state.bannerSeconds > frameSeconds ? state.bannerSeconds - frameSeconds : 0.0f;
}
bool missionNextTriggerAction(int& /*trigger*/, int& /*action*/, bool& /*collect*/, MissionTriggerAction& /*record*/) {
    return false;
}
bool missionTakeEndDayRequest() { return false; }
bool missionEnded() { return false; }
bool missionMessagePending() { return false; }
int takeMissionResult() { return 0; }
void restartMissionDay() {}
float missionEndHour(float defaultHour) { return defaultHour; }
float missionStartHour(float defaultHour) { return defaultHour; }

namespace {
std::string gMissionError;
}  // namespace

const std::string& missionError() { return gMissionError; }
void setMissionError(const std::string& text) { gMissionError = text; }
void missionSetBannerTime(float seconds) { day().bannerSeconds = seconds; }
float missionBannerTime() { return missionActive() ? day().bannerSeconds : 0.0f; }
void missionMarkOnionFound(int colour) { day().onionsFound |= 1 << colour; }
void missionMarkConstructionDone(int index) { day().constructionsDone.insert(index); }
void missionCountBudletsAtEnd(const int (&/*counts*/)[3][3], int /*strays*/) {}

void endMissionPlay() { setMissionActive(false); }

}  // namespace ambrel
