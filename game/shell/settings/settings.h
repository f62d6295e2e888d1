#pragma once
// Every option of the port in one plain record, its three process-wide copies and the settings
// file "budlet_settings.conf" in the current working folder (one "key = value" per line).
// Main thread only.
#include <array>
#include <cstdint>
#include <string>

namespace ambrel::settings {

constexpr int kActionCount = 31;   // actions that carry key and controller bindings
constexpr int kHostCapacity = 64;  // bytes of the splits-timer host, terminator included

using Bindings = std::array<std::int32_t, kActionCount>;

// Field names are the keys of the settings file. "flag" fields are 32-bit integers holding 0 or 1.
struct Settings {
    std::int32_t windowWidth = 1280;
    std::int32_t windowHeight = 720;
    std::int32_t displayMode = 0;  // 0 windowed, 1 fullscreen, 2 borderless on the desktop
    double refreshRate = 0;        // Hz; 0 or less: the monitor's own
    bool vsync = true;
    float renderScale = 0;             // 0: the console's 480 lines, else a scale factor
    std::int32_t aspectRatioMode = 0;  // 0 auto, 1 4:3, 2 16:10, 3 16:9, 4 21:9
    std::int32_t fpsMode = 0;          // 0 30 fps, 1 60, 2 120, 3 the monitor's rate
    std::int32_t controlMode = 0;      // 0 classic, 1 mouse cursor
    std::int32_t padScheme = 0;        // 0 Quadrel layout, 1 Varnet layout
    std::int32_t rsAimMode = 0;        // 0 off, 1 while held, 2 always
    float rsAimSens = 1.0f;
    // Keyboard scan codes (SDL numbering), 512 + n for mouse button n, 0 none. Zero until
    // setDefaults runs, which load always does first.
    Bindings keyBindings{};
    Bindings keyBindings2{};
    float mouseSensitivity = 1.0f;
    std::int32_t gyroEnabled = 0;
    float gyroSensitivity = 1.0f;
    std::int32_t gyroInvert = 0;  // bit 0 horizontal, bit 1 vertical
    float gyroBias[3] = {0, 0, 0};
    std::int32_t stickDeadZone = 8;
    std::int32_t stickInvert = 0;
    std::int32_t cStickInvert = 0;
    // -1 the layout's default, -2 none, 0..20 a controller button, 1000..1011 stick directions and triggers.
    Bindings padBindings{};
    Bindings padBindings2{};
    std::int32_t chainActions = 0;
    std::int32_t holdToPluck = 0;
    std::int32_t betterPathfinding = 0;
    std::int32_t bluesOnlyWater = 0;
    std::int32_t idleCounter = 0;
    std::int32_t naviHealthPct = 100;  // -1 infinite
    std::int32_t tekiHealthPct = 100;  // -1 every hit kills
    std::int32_t infiniteDay = 0;
    std::int32_t freeCamera = 0;
    std::int32_t faceCursor = 0;
    std::int32_t whistleRadiusPct = 100;
    std::int32_t throwSpeedPct = 100;
    std::int32_t throwCancelB = 0;
    std::int32_t quickGrab = 0;
    std::int32_t noTrip = 0;
    std::int32_t whistlePluck = 0;
    std::int32_t bombControl = 0;
    std::int32_t bombRespawnSec = 0;
    std::int32_t hideVellickText = 0;
    std::int32_t speedrunIntroHidden = 0;
    std::int32_t speedrunCategory = 0;
    std::int32_t speedrunSplitsShown = 4;
    std::int32_t speedrunLiveSplit = 0;
    std::int32_t speedrunLsHideClock = 0;
    char speedrunLsHost[kHostCapacity] = "127.0.0.1";
    std::int32_t speedrunLsPort = 16834;
    std::int32_t onlineStun = 1;
    std::int32_t onionStep10 = 0;
    std::int32_t instantWhistle = 0;
    std::int32_t budlInvincible = 0;
    std::int32_t allFlowers = 0;
    std::int32_t carrySpeedPct = 100;
    std::int32_t naviSpeedPct = 100;
    std::int32_t unlockZones = 0;
    std::int32_t noDayAdvance = 0;
    std::int32_t allOnions = 0;
    std::int32_t breakableGates = 0;
    std::int32_t freeCamPadPct = 100;
    std::int32_t eternalNight = 0;
    std::int32_t fireflies = 0;
    std::int32_t p2Selection = 0;
    std::int32_t vsDuration = 2;
    std::int32_t vsRocketWin = 1;
    std::int32_t vsRocketHp = 1;
    std::int32_t vsBigPiece = 1;
    std::int32_t vsBudlLimit = 2;
    std::int32_t vsPellets = 1;
    std::string vsMap;
    std::string missionMap;
    std::int32_t lockOn = 0;  // 0 off, 1 manual, 2 automatic
    std::int32_t charge = 0;
    std::int32_t throwWhileMoving = 0;
    std::int32_t firstPerson = 0;
    std::int32_t mouseWheelAction = 0;  // 0 creature colour, 1 camera zoom
    std::int32_t budlLimit = 100;
    std::int32_t dayLength = 0;  // minutes; 0 the console game's 13.5
    std::int32_t coopPlayers = 1;
    std::int32_t coopSplit = 0;
    std::int32_t coopMergeCamera = 0;
    std::int32_t quickSave = 0;
    std::int32_t antialiasing = 0;
    std::int32_t fog = 1;
    std::int32_t perPixelLighting = 0;
    std::int32_t shadows = 0;
    std::int32_t bloom = 0;
    std::int32_t ssao = 0;
    std::int32_t dof = 0;
    std::int32_t anisotropy = 0;
    std::int32_t colourGrading = 0;
    float gamma = 1.0f;
    float brightness = 0.0f;
    float saturation = 1.0f;
    std::int32_t debugKeys = 0;
    std::string texturePack;
    std::int32_t texturePackEnabled = 0;
    std::int32_t hdModelsDisabled = 0;  // one bit per HD model group
    std::string budletModelBlue;
    std::string budletModelRed;
    std::string budletModelYellow;
};

// The settings in force, the overlay's working copy, and the copy pinned for a recorded day.
extern Settings current;
extern Settings edited;
extern Settings lockedSnapshot;

extern bool fileFound;  // the last load read the file
// The last load found a file it could not read (too large, not a regular file, a read error): the
// user's settings may be in it, so nothing is ever saved over it.
extern bool fileUnreadable;
// A save refused for that reason, to be said where the user sees it (the overlay's notice): when it
// was refused (SDL ticks) and whether the notice is still to be shown.
struct RefusedSaveNotice {
    bool shown = false;
    std::uint32_t startedAt = 0;
};
extern RefusedSaveNotice refusedSave;
extern bool displayChangePending;  // a shown display change awaits confirmation
extern bool headless;              // maintenance run without a window: nothing is applied
extern bool bulkStepping;          // a row is being stepped through intermediate values

inline constexpr const char* kFileName = "budlet_settings.conf";
inline constexpr const char* kFileHeader = "# Free Ambrel settings (F1 or backtick in-game to change)";

// The defaults of every field of `current`, bindings included, except missionMap, the speedrun
// fields and onlineStun, which keep their values.
void setDefaults();
void copyRecord(Settings& destination, const Settings& source);
// Default key and controller bindings.
Bindings defaultKeyBindings();
Bindings defaultKeyBindings2();
Bindings defaultPadBindings();

// Fills `current` from the settings file; a missing file leaves the defaults.
void load();
// Settles the recording lock, then writes `current` to the settings file through a temporary
// file and an atomic replace. False (with a message) when it could not be written; the old
// file is then left as it was.
bool save();
// The file's text for a record, exactly as save writes it.
std::string fileText(const Settings& record);

// Sets one shown row of an overlay page to the option at `choice`, stepping it as the
// overlay's Left and Right do.
void setRowChoice(int page, int row, int choice);
// The options of a shown row of an overlay page; 0 when the page or the row does not exist.
int rowChoiceCount(int page, int row);

}  // namespace ambrel::settings
