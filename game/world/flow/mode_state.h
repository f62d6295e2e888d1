#pragma once
// The mode states of the main game. Every frame the main-game section runs its current state's
// update, which writes the section's mode flags (what the world may do this frame) and answers
// the state for the next frame; the section's draw runs the state's 2D pass after the world, and
// its base draw the after-fade hook. States live on the application heap, which the next soft
// reset clears: a state that hands over to another is not deleted.
#include <cstdint>

class Controller;
class CountDownScreen;
class GameOverScreen;
class Graphics;
class MenuWindow;
class NewBudlGameSetupSection;
class PauseMenu;
namespace zen {
class uxScrMessageMgr;
}

// The mode flags a state's update writes.
enum ModeFlag : std::int32_t {
    kModeSimulate = 1,   // the world takes its simulation step
    kModeClock = 2,      // the game clock advances
    kModeCountdown = 4,  // the day-end countdown may show
};

class ModeState {
public:
    explicit ModeState(NewBudlGameSetupSection* section) : section(section) {}
    virtual ~ModeState() = default;
    ModeState(const ModeState&) = delete;
    ModeState& operator=(const ModeState&) = delete;

    virtual ModeState* update(std::int32_t& modeFlags) = 0;
    virtual void draw2d(Graphics& /*gfx*/) {}
    virtual void afterFade() {}

    NewBudlGameSetupSection* section;
};

// The day's opening cinematic; the first state of every main game.
class IntroGameModeState : public ModeState {
public:
    IntroGameModeState(NewBudlGameSetupSection* section, Controller* controller)
        : ModeState(section), controller(controller) {}
    ModeState* update(std::int32_t& modeFlags) override;
    void draw2d(Graphics& gfx) override;

    Controller* controller;
};

// The day being played: pause, menus, tutorial windows, the day end by the clock.
class RunningModeState : public ModeState {
public:
    RunningModeState(NewBudlGameSetupSection* section, Controller* controller)
        : ModeState(section), controller(controller) {}
    ModeState* update(std::int32_t& modeFlags) override;
    // The in-day 2D layers.
    void draw2d(Graphics& gfx) override;

    std::uint8_t savedOverlay = 0;  // overlay open as it was when this state opened a window
    Controller* controller;

private:
    // Sets the System's fade to black and answers the quitting state.
    ModeState* quit();
};

// A day-over screen as the day-over state runs it (the screens' code builds them): its update
// with the first controller answers the screen's own result; its 2D draw.
class DayOverScreen {
public:
    // Screens that wait for a cinematic's word begin here (the end-of-game results).
    virtual void start() {}
    virtual int update(Controller* controller) = 0;
    virtual void draw(Graphics& /*gfx*/) {}

protected:
    ~DayOverScreen() = default;
};

// The challenge result window's record: course, score, place (-1 not in the table), top five.
struct ChallengeRecord {
    std::int32_t course = 0;
    std::int32_t score = 0;
    std::int32_t place = -1;
    std::uint32_t topScores[5] = {};
};

// How the day-over state builds its screens and saves the day; an empty entry builds no screen
// (the state then leaves by its cinematic stages) and refuses a save.
struct DayOverHooks {
    // The account screen over the day's result texts (at most 256, ending with page 0's text).
    DayOverScreen* (*buildAccountScreen)(const char* const* texts, int count) = nullptr;
    // The challenge result window, started with the record; its update answers 1 when closed.
    DayOverScreen* (*buildChallengeResult)(const ChallengeRecord& record) = nullptr;
    // The final-result screen of the endings; its update answers its mode (6 closed).
    DayOverScreen* (*buildFinalResult)() = nullptr;
    // Saves the play state into the spare file; false when it was refused.
    bool (*saveDay)() = nullptr;
    // Reads the card's newest valid copy of every file before a save outside the save screen.
    void (*readBestSaves)() = nullptr;
    // The result text of a page of the day's results.
    const char* (*resultText)(int page) = nullptr;
    // The run modes: permadeath, the randomizer's first save, the speedrun splits, achievements.
    bool (*isPermadeath)() = nullptr;
    bool (*randomizerInitialSavePending)() = nullptr;
    void (*writeRandomizerSpoiler)() = nullptr;
    void (*stageEndSplit)(int course) = nullptr;
    void (*challengeSplit)(int course, int score) = nullptr;
    void (*unlockAchievement)(int id) = nullptr;
    void (*reportChallengeScore)(int course, int score) = nullptr;
    // The skip-tutorial choice of a new game and its reset; the no-day-advance setting.
    void (*clearSkipTutorial)() = nullptr;
    int (*noDayAdvance)() = nullptr;
    // Erases a permadeath run's save slot (0..2); false when it held no save.
    bool (*erasePermadeathSlot)(int slot) = nullptr;
    // The pointer-driven menus on or off.
    void (*applyPointerMode)(bool on) = nullptr;
};
DayOverHooks& dayOverHooks();

// The main game from the end of the day until it is left: the day-end cinematics, the day
// counter, the result pages and the save, the challenge score table, the endings.
class DayOverModeState : public ModeState {
public:
    enum Stage : std::int32_t { kCinematic, kEvening, kNight, kEnding, kEndingShown, kTutorialSkipped };

    // Value 0: the day ended now (its clean-up runs); 1: the game-over sequence hands over.
    DayOverModeState(NewBudlGameSetupSection* section, int value);
    ModeState* update(std::int32_t& modeFlags) override;
    void draw2d(Graphics& gfx) override;

    std::int32_t stage = kCinematic;

private:
    bool pendingQuit = false;  // the ending stage asked to leave
    void stageAction();
    // The day-over screens; answers the next state (this while none ends the state).
    ModeState* screens();
    ModeState* quit();
    void resultPages(int day);
    void challengeRecord();
};

// Puts a score into a top-five table (highest first, compared unsigned): answers its place, or -1
// when it does not beat the fifth (a score equal to an entry goes below it).
int insertTopScore(std::int32_t (&table)[5], std::uint32_t score);

// The tutorial window's step of every mode state.
void tutorialWindowStep(NewBudlGameSetupSection* section);

// The captain-down and all-Budlets-lost sequences.
class MessageModeState : public ModeState {
public:
    MessageModeState(NewBudlGameSetupSection* section, float timer) : ModeState(section), timer(timer) {}
    ModeState* update(std::int32_t& modeFlags) override;
    void draw2d(Graphics& gfx) override;

    std::int32_t phase = 0;
    float timer;

private:
    bool tick();
    ModeState* captainDown();
};

// The last state of every main game: the world stands and the after-fade hook leaves the game.
class QuittingGameModeState : public ModeState {
public:
    explicit QuittingGameModeState(NewBudlGameSetupSection* section) : ModeState(section) {}
    ModeState* update(std::int32_t& modeFlags) override;
    // The soft reset that leaves the main game, once.
    void afterFade() override;
};

// The tutorial window: its message manager and its state (-1 idle, 0..3 as the manager last
// answered, 4 finished).
struct TutorialWindow {
    static constexpr std::int32_t kIdle = -1;
    static constexpr std::int32_t kFinished = 4;

    // Sets the special numbers from the running game and opens the manager on the first page of
    // tutorial `number` (none opened for a negative number); the state becomes 1.
    void start(int number);

    zen::uxScrMessageMgr* manager = nullptr;
    std::int32_t state = kIdle;
    bool loud = false;  // opened as a loud window (the music lowered further)
};

// The records the mode states, the section and the movie interface share while a day runs.
struct MainGameRecords {
    TutorialWindow* tutorialWindow = nullptr;
    GameOverScreen* gameOverScreen = nullptr;
    PauseMenu* pauseMenu = nullptr;
    MenuWindow* menuWindows[2] = {nullptr, nullptr};
    CountDownScreen* countDown = nullptr;
    // The day-over screens (null while absent); the section clears them when it is built.
    DayOverScreen* challengeResult = nullptr;
    DayOverScreen* accountScreen = nullptr;
    DayOverScreen* finalResult = nullptr;
    float skipTimer = 0.0f;  // while positive, a playing cinematic is skipped
    std::uint8_t hudEnabled = 0;
    std::uint8_t hudShown = 0;
    std::uint8_t hudReshowBlocked = 0;
    std::int32_t secondPlayerMenu = 0;  // 1 while player 2's menu window runs
    // Published by the section each update.
    std::uint32_t playerOnePressed = 0;
    Controller* playerOneController = nullptr;
    Controller* playerTwoController = nullptr;
};
MainGameRecords& mainGame();

// The controller buttons the states test (pressed this frame).
constexpr std::uint32_t kButtonA = 0x1000;
constexpr std::uint32_t kButtonY = 0x8000;
constexpr std::uint32_t kButtonStart = 0x1000000;
constexpr std::uint32_t kButtonAOrStart = kButtonA | kButtonStart;

// Shows or hides the HUD, its screens growing in or out over `seconds`.
void showGameHud(bool show, float seconds);
// Removes the tutorial window, giving the music back and showing the HUD again.
void closeTutorialWindow();
// Frees what the menu windows took from the movie heap and clears overlay open.
void detachMenuWindow();

// The module print of "newBudlGame".
void newBudlGamePrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Stops the program with the message.
[[noreturn]] void panicNewBudlGame(const char* format, ...) __attribute__((format(printf, 1, 2)));
