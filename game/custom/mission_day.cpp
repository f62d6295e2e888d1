#include "game/custom/mission_day.h"

#include <cstring>
#include <set>

namespace ambrel {

namespace {

constexpr int kValueX = 10;  // trigger action record fields
constexpr int kValueZ = 11;
constexpr int kSpawnFirst = 15;

struct MissionDay {
    const MissionMapData* map = nullptr;
    std::set<int> constructionsDone;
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

const MissionMapData* missionMapData() { return missionActive() ? day().map : nullptr; }
void setMissionMapData(const MissionMapData* map) { day().map = map; }

void missionMarkDelivered(std::uint32_t pelletId) {
    if (!missionActive()) return;
    const MapDef& map = currentMapDef();
    std::vector<std::uint8_t>& delivered = currentMissionState.pellets;
    const std::size_t count = static_cast<std::size_t>(mapDefPelletCount());
    // Until the mission map's load sizes the progress, the day's map gives the list its length.
    if (delivered.size() < count) delivered.resize(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        if (map.pellets[i].pellet == pelletId && delivered[i] == 0) {
            delivered[i] = 1;
            return;
        }
    }
}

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

void missionSetBannerTime(float seconds) { day().bannerSeconds = seconds; }
float missionBannerTime() { return missionActive() ? day().bannerSeconds : 0.0f; }
void missionMarkOnionFound(int colour) { day().onionsFound |= 1 << colour; }
void missionMarkConstructionDone(int index) { day().constructionsDone.insert(index); }
void missionCountBudletsAtEnd(const int (&/*counts*/)[3][3], int /*strays*/) {}

}  // namespace ambrel
