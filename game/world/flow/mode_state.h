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

// The states that follow the running one; their own operations come with the day-over, message
// and quitting code. Until then each is a state that keeps itself.
class DayOverModeState : public ModeState {
public:
    DayOverModeState(NewBudlGameSetupSection* section, int stage) : ModeState(section), stage(stage) {}
    ModeState* update(std::int32_t& modeFlags) override {
        modeFlags = kModeSimulate;
        return this;
    }
    std::int32_t stage;
};

class MessageModeState : public ModeState {
public:
    MessageModeState(NewBudlGameSetupSection* section, float timer) : ModeState(section), timer(timer) {}
    ModeState* update(std::int32_t& /*modeFlags*/) override { return this; }
    std::int32_t phase = 0;
    float timer;
};

class QuittingGameModeState : public ModeState {
public:
    explicit QuittingGameModeState(NewBudlGameSetupSection* section) : ModeState(section) {}
    ModeState* update(std::int32_t& modeFlags) override {
        modeFlags = 0;
        return this;
    }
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
