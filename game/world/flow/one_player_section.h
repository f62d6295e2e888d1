#pragma once
// The top-level section of the story game (type 4). Its init builds exactly one sub-section for
// GameFlow's next one-player section; a sub-section moves the story on by writing a new number and
// requesting the soft reset, after which init runs again on the same object.
#include <cstdint>

#include "game/world/flow/section.h"

// The one-player section numbers (GameFlow::nextSubSection).
enum OnePlayerSubSection : std::int32_t {
    kSetup = 0,
    kCardSelect = 1,
    kIntroMap0 = 2,
    kIntroMap1 = 3,
    kIntroMap2 = 4,
    kIntro = 5,
    kMapSelect = 6,
    kMainGame = 7,
    kCourseClear = 8,
    kStageClear = 9,
    kCredits = 10,
    kExit = 11,
    kSubSectionCount
};

// What the story needs of the shell and of the main game, installed by the wiring place.
struct StoryHooks {
    int (*fpsMode)() = nullptr;         // the settings' frame-rate mode
    double (*refreshRate)() = nullptr;  // the display's refresh rate
    void (*setTargetRefreshRate)(double hz) = nullptr;
    void (*setMonitorPacing)(bool on) = nullptr;
    bool (*skipTutorial)() = nullptr;
    void (*setSkipTutorial)(bool on) = nullptr;
    // Builds the main-game section node with its set-up child on the current heap.
    Node* (*buildMainGame)() = nullptr;
    // The custom maps menu (missions and campaigns) that the file select opens in mission mode;
    // its result is the menu's own.
    void (*openCustomMaps)() = nullptr;
    void (*drawCustomMaps)() = nullptr;
};
void setStoryHooks(const StoryHooks& hooks);
const StoryHooks& storyHooks();

class OnePlayerSection : public Section {
public:
    static Section* build();

    OnePlayerSection() : Section("<OnePlayerSection>") {}
    void init() override;

    // The node for section `number`, or null when the number redirects (the intro maps) or is not a
    // section number. May change GameFlow's next one-player section.
    static Node* buildSubSection(int number);
};

// Leaves the story: next one-player section SETUP, next top-level section the titles or the ending
// movie.
class GameExitSection : public Node {
public:
    GameExitSection() : Node("<Node>") {}
    void update() override;
};

// A sub-section that the story leaves at its first update for `next` (the stage-clear and credits
// states show nothing of their own).
class GameLeaveSection : public Node {
public:
    GameLeaveSection(const char* name, int next) : Node(name), next(next) {}
    void update() override;
    int next;
};

// The plain sub-section nodes that only name themselves and update their children.
class PlainSubSection : public Node {
public:
    explicit PlainSubSection(const char* name) : Node(name) {}
};

// Game-wide records of a story game (stage list entries, player state, generator cache): they lie
// on the application heap's top-down side, so leaving the story must forget them before that side
// is reset.
void forgetStoryRecords();
