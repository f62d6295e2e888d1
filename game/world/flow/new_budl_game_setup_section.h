#pragma once
// The node that runs the main game: the one-player flow builds it as the only child of
// NewBudlGameSection whenever a day is played. Its constructor builds everything a day needs before
// the first frame (heaps, map manager, the stage's scene settings, the game core, the stage
// initialisation); its update runs the controllers, merges the second player's controller in co-op
// play and advances the mode state. Its draw, which also carries the world's simulation step, is
// the main-game draw pass.
#include <cstdint>

#include "game/world/flow/section.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/node/core_node.h"

class Controller;
class DayMgr;
class Font;
class GameCoreSection;
class GameInterface;
class GaugePool;
class Graphics;
class MapMgr;
class Menu;
class ModeState;

// The veil of a game section's fade over the whole screen, in the orthographic set-up the caller
// made: black, opaque at level 0 (or below), gone from level 1 on.
void drawSectionFade(Graphics& gfx, float level);

// The base of the main game's and the intro's setup nodes: the first controller, the screen fade
// and the mode-state slots; its draw paints the fade and the stage banner.
class BaseGameSection : public Node {
public:
    static constexpr int kMapSelect = 6;

    BaseGameSection();

    void draw(Graphics& gfx) override;
    // Slot 10: opens the section menu (none in the base).
    virtual void openMenu() {}

    Menu* openMenuPtr = nullptr;  // the debug menu being run
    Controller* firstController = nullptr;
    float fadeLevel = 0.0f;  // 0 black, 1 clear
    float fadeTarget = 1.0f;
    float fadeSpeed = 0.5f;  // per second
    ModeState* modeState = nullptr;
    ModeState* forcedMode = nullptr;
    std::int32_t modeFlags = 0;
    std::int32_t nextOnePlayerSection = kMapSelect;
    std::int32_t viewCount = 1;
};

class NewBudlGameSetupSection : public BaseGameSection {
public:
    static constexpr int kScrollCacheBlocks = 5000;
    static constexpr float kWorldFar = 10000.0f;
    // Builds only the node and its own records, not the day: for a day whose game core is made
    // apart (the passes' tests).
    struct Unbuilt {};

    NewBudlGameSetupSection();
    explicit NewBudlGameSetupSection(Unbuilt) {}
    // The heap reset of the section change ends the day: its map and interface are withdrawn.
    ~NewBudlGameSetupSection();

    void update() override;
    // The main-game draw pass.
    void draw(Graphics& gfx) override;
    void openMenu() override;

    Menu* sectionMenu = nullptr;
    Controller* secondController = nullptr;
    Controller* thirdController = nullptr;
    Font* font = nullptr;
    Camera camera;
    float farDistance = kWorldFar;
    std::uint8_t finalSetupPending = 1;
    GameCoreSection* gameCore = nullptr;
    MapMgr* mapManager = nullptr;
    DayMgr* dayMgr = nullptr;
    GameInterface* interface = nullptr;
    GaugePool* gaugePool = nullptr;  // the day's, withdrawn with the section
};

// The one-player flow's holder of the main game: updates and draws its one child.
class NewBudlGameSection : public Section {
public:
    NewBudlGameSection() : Section("<NewBudlGameSection>") {}
    // The main game of the one-player flow: this node with its set-up child, which builds the day,
    // on the current heap.
    static Node* build();
};
