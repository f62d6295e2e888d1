#pragma once
// The speedrun menu that the card-select section opens in speedrun mode: category and practice
// day, the records of the category, the rules, the speedrun settings (splits shown, reset key and
// button, LiveSplit, hiding the game clock), erasing the records and exporting the splits.
// Main thread only.
#include <cstdint>

#include "game/port/menus/menu_hooks.h"

namespace ambrel::menu {

enum class SpeedrunScreen { Main, HowItWorks, BestTimes, EraseConfirm, Settings };
enum class SpeedrunCapture { None, Key, Button };

inline constexpr int kSpeedrunMainRows = 6;
inline constexpr int kSpeedrunSettingsRows = 5;
// Row kinds: main rows 0..5, Settings rows 6..10.
enum SpeedrunRow {
    kRowStartRun,
    kRowCategory,
    kRowPractice,
    kRowBestTimes,
    kRowHowItWorks,
    kRowSettings,
    kRowSplitsShown,
    kRowResetKey,
    kRowResetButton,
    kRowLiveSplit,
    kRowHideClock
};

inline constexpr int kSpeedrunStatusCapacity = 96;

struct SpeedrunMenu {
    bool open = false;
    SpeedrunScreen screen = SpeedrunScreen::Main;
    int row = 0;
    SpeedrunCapture capture = SpeedrunCapture::None;
    bool waitForRelease = false;
    char status[kSpeedrunStatusCapacity] = {};
    std::uint32_t statusTime = 0;
    std::int32_t result = 0;  // 0 open, 1 start the run, 2 leave speedrun mode
};
const SpeedrunMenu& speedrunMenu();

bool openSpeedrunMenu();
std::int32_t speedrunResult();
void drawSpeedrun();
void speedrunInput();
// One frame of the menu's input; `now` is the SDL2 millisecond time.
void speedrunStep(const MenuSignals& in, std::uint32_t now);

// "%u:%02u:%02u.%03u" from an hour up, else "%u:%02u.%03u".
void formatRunTime(std::uint64_t ms, char* out, int size);
// The category names; a value outside 0..3 names the first.
const char* speedrunCategoryName(int category);
// "None", the button and axis names, "Unknown" for any other value.
const char* gamepadInputName(int input);

void resetSpeedrunMenu();

}  // namespace ambrel::menu
