#pragma once
// The CARDSELECT state of the one-player section: the direct boots of the command line, the setup
// menus that come before the file select, the file select screen and its answer, and the leave
// step that chooses the next one-player section and loads the chosen save file.
#include <cstdint>

#include "src/sysBrisel/node/core_node.h"

class Controller;
class Graphics;
namespace zen {
class uxScrFileChkSelMgr;
}

class CardSelectSetupSection : public Node {
public:
    static constexpr std::int32_t kRunning = 0;
    static constexpr std::int32_t kLeaving = 1;
    static constexpr std::int32_t kLeft = -1;
    static constexpr int kAnswerWords = 10;

    // The setup menu that is open (at most one at a time).
    enum class Menu {
        None,
        Players,
        Captain,
        Speedrun,
        Randomizer,
        RandomizerForNewFile,
        Controllers,
        VsPartRace,
        CustomMaps,
        NewGameOptions
    };

    CardSelectSetupSection();

    void update() override;
    void draw(Graphics& gfx) override;

    // Starts the fade-out; the leave step then goes to `next` (a one-player section number) without
    // loading anything.
    void leaveTo(int next);
    void leave();
    // The quick-load boot: no new-run rules, and the saved day's card file in use when the card allows.
    void takeQuickLoadFile();
    // Builds the file select screen, makes it the current one and starts it.
    void openFileSelect();
    // The speedrun file start: the category's or practice day's card set, a default file when the
    // card has none, then file 1 (restarted unless a prepared card set holds the run's day), or the
    // file select when the card cannot be used or the run is the challenge category.
    void startSpeedrunFile();
    // Opens a setup menu; false when it cannot run here (no menu input source, or the menu did not
    // open), and nothing is open then. Under an input replay only the custom maps menu and a menu
    // the caller says the replay drives open.
    bool openMenu(Menu which, bool replayDriven = false);
    // The file select's answer: back, done, or file `code - 2` with its answer record.
    void takeFileAnswer(int code, const std::int32_t (&answer)[kAnswerWords]);
    // Polls the open setup menu and acts on its result.
    void takeMenuResult();

    Controller* controller = nullptr;
    std::int32_t state = kRunning;
    std::uint32_t forcedNext = 0;  // a one-player section number << 16, or 0
    std::int32_t challengeMusicDelay = 5;
    Menu menu = Menu::None;
    zen::uxScrFileChkSelMgr* fileSelect = nullptr;
    zen::uxScrFileChkSelMgr* optionsScreen = nullptr;   // behind the new file's menus
    zen::uxScrFileChkSelMgr* backdropScreen = nullptr;  // the animated backdrop of the setup menus
    zen::uxScrFileChkSelMgr* finishedScreen = nullptr;
    std::int32_t chosenFile[kAnswerWords] = {};
    std::int32_t chosenIndex = 0;

private:
    void runBoots();
    void startChosenFile(const std::int32_t (&answer)[kAnswerWords], int index);
    void takeGameInProgress(const std::int32_t (&answer)[kAnswerWords], int index);
    void drawMenu(Graphics& gfx);
};
