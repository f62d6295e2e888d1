#pragma once
// What the settings ask of the game around them: the section flow, mission modifiers, the input layer,
// the HD model catalogue, quick saves and the overlay's row model. Start-up installs it once
// those layers exist; an empty entry stands for: no recorded day running, neutral mission
// modifiers, no controller and no gyro, the control mode of the settings, quick saves off, and an
// overlay with no rows.
#include <cstdint>
#include <string>
#include <vector>

namespace ambrel::settings {

struct Host {
    // Section flow: the one-player section (4) is playing the main game with its days (mode 7).
    bool (*recordedDayRunning)() = nullptr;

    // The modifiers of the mission being played (ambrel::missionActive).
    std::int32_t (*missionEnemyHealthPct)() = nullptr;  // -1: every hit kills
    std::int32_t (*missionCarrySpeedPct)() = nullptr;

    // Input layer.
    bool (*controllerConnected)() = nullptr;  // a game controller drives player 1
    bool (*anyControllerOpen)() = nullptr;
    bool (*gyroInUse)() = nullptr;  // a controller whose motion sensor is read
    std::int32_t (*controlModeInUse)() = nullptr;
    void (*applyControlMode)() = nullptr;  // takes the control settings of `current`

    // HD models: scans the installed creature models once per run.
    void (*scanBudletModels)() = nullptr;

    // Quick saves.
    bool (*quickSaveActive)() = nullptr;  // on for this run
    bool (*quickLoadUnderway)() = nullptr;
    bool (*dayBeingPlayed)() = nullptr;
    bool (*modeAllowsQuickSave)() = nullptr;  // empty: allowed
    const char* (*modeName)() = nullptr;
    std::string (*quickLoadRefusal)() = nullptr;  // why a quick load is refused now; empty: allowed

    // The overlay's row model: the kind and id of a shown row, its option labels with the index of
    // the current one, and one step of its value (direction -1 or +1; choose 1 picks entry `row`
    // of a list page).
    bool (*rowKindAndId)(int page, int row, std::int32_t& kind, std::int32_t& id) = nullptr;
    std::vector<std::string> (*rowOptions)(int page, int row, int& current) = nullptr;
    void (*stepRow)(int page, int row, int direction, int choose) = nullptr;
};

void setHost(const Host& host);
const Host& host();

// The queries, with the empty-entry answers above.
bool recordedDayRunning();
bool controllerConnected();
bool anyControllerOpen();
bool gyroInUse();

}  // namespace ambrel::settings
