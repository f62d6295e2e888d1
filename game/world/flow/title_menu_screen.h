#pragma once
// The title menu reached from the press-start screen: the story, play together (co-op or Versus),
// the extra modes, the options with their sound, rumble and two-choice pages, and exit. A choice
// ends in a result that the titles' set-up node turns into a section change; the settings change
// the preferences at once.
#include <cstdint>

#include "game/screens/draw_menu.h"
#include "game/screens/key_repeat.h"

class Controller;
class GamePrefs;

// What the title menu's logic does with one menu's answer, apart from the screens: which menu runs
// next and at which entry, which kind of choice starts, and the result the menu finishes with.
struct TitleMenuStep {
    static constexpr int kKeepEntry = -1;  // the menu opens at its last selected entry

    int subState = 0;
    bool open = false;  // the menu of subState opens
    int openAt = kKeepEntry;
    int startKind = -1;             // the choice kind started, -1 none
    int result = -1;                // the result the menu finishes with, -1 none
    bool openAchievements = false;  // the overlay's achievements page opens; the menu waits for it
    int overlayPage = -1;           // a settings group's overlay page opens, -1 none
    bool noteDisplay = false;       // the display settings are noted before the overlay
    bool applyDisplay = false;      // the display settings that changed are applied
    bool storePrefs = false;        // changed preferences go to the card
};

// What the title menu needs of the program shell and the settings overlay: opening the overlay on
// a page and whether it is up, the display settings around it, and the pointer's clicks. Filled
// by the wiring place; empty entries do nothing (without an overlay to open, its entries act as if
// it closed at once).
struct TitleMenuHooks {
    void (*openOverlay)(std::int32_t page) = nullptr;
    bool (*overlayOpen)() = nullptr;
    void (*noteDisplayBaseline)() = nullptr;
    void (*applyDisplay)() = nullptr;
    bool (*takeClickEvent)() = nullptr;
    bool (*takePointerClick)() = nullptr;
};
void setTitleMenuHooks(const TitleMenuHooks& hooks);
const TitleMenuHooks& titleMenuHooks();
bool titleOverlayOpen();

class TitleMenuScreen {
public:
    enum State : std::int32_t { kClosed = -1, kRunning = 0, kCountingDown = 1, kFinished = 2 };
    enum SubState : std::uint16_t {
        kTop = 0,
        kOptions = 1,
        kSound = 2,
        kRumble = 3,
        kTwoChoice = 4,
        kSettingsGroups = 5,
        kPlayTogether = 6,
        kExtraModes = 7
    };
    enum Result : std::int32_t { kBackToPressStart = 3, kSetup = 4, kChallengeSetup = 6, kHighScores = 7 };

    static constexpr int kOpenCountdown = 3;  // frames before the opened menu takes input
    static constexpr float kIdleSeconds = 60.0f;
    static constexpr int kMaxVolume = 10;
    static constexpr int kVolumeSound = 37;
    static constexpr int kAchievementsPage = 7;

    // Builds every menu from its layout.
    static TitleMenuScreen* create();

    // The logic of one closed menu (selected entry, closed by cancel) in the given sub-state.
    static TitleMenuStep afterClose(int subState, int selection, bool cancelled, bool challengeOpen, int rumble,
                                    int languageChoice);
    // The kind's effects on the run choice; true for kinds that leave a result.
    static bool startKind(int kind, int* result);

    // Copies the shown values from the preferences and opens the top menu at its last entry.
    void open(const GamePrefs& prefs);
    // One frame while the state is running; answers the state.
    int update(Controller* controller);
    // Copies the shown values into the preferences (marking them changed where they differ).
    void apply(GamePrefs& prefs) const;
    // Changed preferences to the card: the card's stored copy is read first when it holds the
    // game's file, the sound, rumble and two-choice values and the volumes put back over it, and
    // the result written.
    static void storePrefs(GamePrefs& prefs);
    // The menu of the current sub-state, or none.
    zen::DrawMenu* currentMenu();

    // Frees the menus made by create (the game's heap reset discards them instead).
    static void destroy(TitleMenuScreen* screen);

    // Requests the program's end (wired by the shell); none by default.
    static void (*quitHook)();
    // Whether the options menu's language entry can be chosen: only the European edition offers
    // its language list; the USA build greys the entry out so its players never reach it.
    static bool languageListReachable;

    zen::DrawMenu* playTogether = nullptr;
    zen::DrawMenu* extraModes[2] = {};
    std::uint8_t challengeOpen = 0;
    zen::DrawMenu* settingsGroups = nullptr;
    std::uint8_t waitingForOverlay = 0;
    std::int32_t state = kClosed;
    std::int32_t result = kClosed;
    zen::KeyRepeat keyRepeat;
    zen::DrawMenu* topMenu = nullptr;
    zen::DrawMenu* options = nullptr;
    zen::DrawMenu* sound = nullptr;
    zen::DrawMenu* rumbleMenu = nullptr;
    zen::DrawMenu* twoChoiceMenu = nullptr;
    float idleTimer = 0.0f;
    std::int32_t selection = 0;
    std::uint16_t subState = kTop;
    std::uint16_t countdown = kOpenCountdown;
    std::uint8_t soundMode = 0;
    std::uint16_t musicVolume = 0;
    std::uint16_t effectVolume = 0;
    std::uint8_t rumble = 0;
    std::int32_t languageChoice = 0;  // a language mode (the USA edition's text choice 0 or 1)

private:
    void runSound(Controller* controller);
};
