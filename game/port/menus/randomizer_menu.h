#pragma once
// The randomizer menu: an intro form that explains the mode and a settings form with seven
// option rows, the seed's share code (shown, typed, pasted, copied), a new-seed row and Continue;
// and the small code card of the pause screens. Main thread only.
#include <cstdint>

#include "game/port/menus/menu_hooks.h"

namespace ambrel::randomizer {

inline constexpr int kOptionRows = 7;
// A row's value from the next run's flags (0 for rows outside 0..6), and its change (rows 1 and 2
// take the value's two low bits, the others set their bit for any non-zero value).
int optionValue(int row);
void setOptionValue(int row, int value);
int optionValueCount(int row);

}  // namespace ambrel::randomizer

namespace ambrel::menu {

enum class RandomizerForm { Intro, Settings };
inline constexpr int kRandomizerRows = 10;
inline constexpr int kRandomizerSeedRow = 7;
inline constexpr int kRandomizerNewSeedRow = 8;
inline constexpr int kRandomizerContinueRow = 9;
inline constexpr int kCodeEntryCapacity = 31;
inline constexpr std::uint32_t kInvalidCodeShownMs = 3000;

struct RandomizerMenu {
    bool open = false;
    RandomizerForm form = RandomizerForm::Intro;
    int row = 0;
    std::int32_t result = 0;  // 0 open, 1 continue, 2 back
    bool entryActive = false;
    char entry[kCodeEntryCapacity + 1] = {};
    bool textInputWasOn = false;
    std::uint32_t invalidUntil = 0;
};
const RandomizerMenu& randomizerMenu();

void openRandomizerIntro();
void openRandomizerSettings();
std::int32_t randomizerResult();
void drawRandomizer();
void randomizerInput();
void randomizerStep(const MenuSignals& in, std::uint32_t now);
// Typed text during the code entry (the shell's text-input event): filtered and appended.
void randomizerTextInput(const char* text);
// Ends a running code entry (the text-input stop when another screen takes the keyboard).
void endRandomizerTextEntry();
// The entry filter: letters upper-cased; only "-", digits and capitals kept; at most 31.
void appendCodeText(char (&buffer)[kCodeEntryCapacity + 1], const char* text);

void drawRandomizerCard();
// During a randomizer run, puts the run's share code on the clipboard once per Ctrl+C press.
void copyShareCodeOnCtrlC();

}  // namespace ambrel::menu
