#pragma once
// The node that runs the main game (one per played day): its controllers, the current mode state,
// its camera and the screen fade. BaseGameSection is its base and that of the intro's setup node.
#include <cstdint>

#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/node/core_node.h"

class Controller;
class Font;
class Graphics;
class Menu;
class ModeState;

class BaseGameSection : public Node {
public:
    static constexpr std::int32_t kMapSelect = 6;  // the next one-player section at construction

    BaseGameSection();
    // The fade, the loading banner and the mode state's after-fade hook.
    void draw(Graphics& gfx) override;

    Menu* openMenu = nullptr;
    Controller* firstController = nullptr;
    float fadeLevel = 0.0f;
    float fadeTarget = 1.0f;
    float fadeSpeed = 0.5f;
    ModeState* modeState = nullptr;
    ModeState* forcedMode = nullptr;
    std::int32_t modeFlags = 0;
    std::int32_t nextOnePlayerSection = kMapSelect;
    std::int32_t viewCount = 1;
};

class NewBudlGameSetupSection : public BaseGameSection {
public:
    static constexpr float kWorldFar = 10000.0f;

    NewBudlGameSetupSection();
    // The world once per view, the 2D layers, the day-end screens and the fade; then the final
    // setup once, or the world update pass.
    void draw(Graphics& gfx) override;

    Menu* sectionMenu = nullptr;
    Controller* secondController = nullptr;
    Controller* thirdController = nullptr;
    Font* font = nullptr;
    Camera camera;
    float farDistance = kWorldFar;
    std::uint8_t finalSetupPending = 1;
};

// The main-game section running now; null outside the main game.
extern NewBudlGameSetupSection* mainGameSection;
