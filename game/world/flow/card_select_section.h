#pragma once
// The CARDSELECT state of the one-player section: the direct boots of the command line, the file
// select screen and its answer, and the leave step that chooses the next one-player section and
// loads the chosen save file.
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

    CardSelectSetupSection();

    void update() override;
    void draw(Graphics& gfx) override;

    // Starts the fade-out; the leave step then goes to `next` (a one-player section number) without
    // loading anything.
    void leaveTo(int next);
    void leave();
    // The quick-load boot: no new-run rules, and the saved day's card file in use when the card allows.
    void takeQuickLoadFile();
    // The file select, or in speedrun mode its start: file 1 played at once where the card allows.
    void openFileSelect();
    // The speedrun start: the category's or practice day's card set, a default file when the card
    // has none, then file 1 (restarted unless a prepared card set holds the run's day), or the
    // file select when the card cannot be used or the run is the challenge category.
    void beginFileCheck();
    // The answer of a new file (no game in progress): the run starts on it.
    void startNewFile(const std::int32_t (&answer)[kAnswerWords], int index);
    void takeFileAnswer(int code, const std::int32_t (&answer)[kAnswerWords]);
    // Polls the new-game menu: back reopens the file select, a start sets the next run's rules and
    // starts the chosen file.
    void takeNewGameResult();
    // The players, controllers or captain-select menu that comes before the file select; false when
    // none is opened (no menu input source, or a setup the file select handles itself).
    bool openSetupMenu();
    void takeSetupMenuResult();
    void drawSetupMenu();

    Controller* controller = nullptr;
    std::int32_t state = kRunning;
    std::uint32_t forcedNext = 0;  // a one-player section number << 16, or 0
    std::int32_t challengeMusicDelay = 5;
    zen::uxScrFileChkSelMgr* fileSelect = nullptr;
    zen::uxScrFileChkSelMgr* finishedScreen = nullptr;
    std::int32_t chosenFile[kAnswerWords] = {};
    std::int32_t chosenIndex = 0;
    bool newGameOpen = false;     // the new-game menu asks the chosen new file's options
    bool randomizerOpen = false;  // ... after the randomizer's settings for a randomizer run
    enum class SetupMenu { None, Players, Controllers, CaptainSelect, RandomizerIntro };
    SetupMenu setupMenu = SetupMenu::None;
};
