#pragma once
// The COURSECLEAR state's screen: a test bench of the game's 2D screens, one mode at a time out of
// a list of 15. Built in a fixed order: parameters, controller, fade, the mode table (the game-over
// mode with its two screens and their letters) and the screen's own layout. The list moves with the stick
// and A on release; a running mode is left with Z.
#include <cstdint>

#include "game/screens/draw_screen.h"
#include "game/screens/particle_loader.h"
#include "game/screens/particle_manager.h"
#include "game/world/flow/section.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/node/core_node.h"

class Controller;
class GameModeBase;
class Menu;
class Q2DFont;
struct Texture;

// The screen's particle-generator slots: fresh generators, not stopped.
struct ParticlePack {
    static constexpr int kSize = 3;
    ParticlePack();
    // Stores a generator in its slot; a slot at or past the size is fatal ("ptcl index %d is over %d. \n").
    void set(int index, zen::particleGenerator* generator);

    zen::particleGenerator* slots[kSize] = {};
};

// The course-clear section: the node that carries a GameCourseClearScreen, as the one-player
// game's sub-section and, in the European program, as top-level section type 3.
class GameCourseClearSection : public Section {
public:
    GameCourseClearSection() : Section("<GameCourseClearSection>") {}
    // As a top-level section: builds its screen.
    void init() override;
    static Section* build();
};

class GameCourseClearScreen : public Node {
public:
    static constexpr int kModeCount = 15;
    static constexpr std::uint32_t kModeSetUp = 0x10000;  // every mode's state word at set-up

    static constexpr int kListShown = 0;
    static constexpr int kModeRunning = 1;

    struct Mode {
        const char* name = nullptr;
        std::uint32_t state = 0;
        GameModeBase* mode = nullptr;  // on the section's heap
    };

    static GameCourseClearScreen* create();

    GameCourseClearScreen() : Node("GameCourseClearScreen") {}
    // Stores a mode in its slot; a slot filled twice is fatal ("setup twice! \n").
    void setMode(int slot, const char* modeName);
    void update() override;
    void draw(Graphics& gfx) override;

    float p00 = 300.0f;
    std::int32_t i00 = 1;
    Camera camera;
    Controller* controller = nullptr;
    Q2DFont* font = nullptr;    // "bigFont.bti", the list's font
    Menu* debugMenu = nullptr;  // a back key and "Quit"; the bench never opens it
    Mode modes[kModeCount];
    int selected = 0;
    int flag = kListShown;
    ParticlePack* pack = nullptr;
    // The soul particles: their manager, the loaded "pk_dead" definition and its two textures.
    zen::particleManager* particles = nullptr;
    zen::particleLoader* particleFiles = nullptr;
    Texture* soulTextures[2] = {};
    zen::particleGenerator* soul = nullptr;
    zen::DrawScreen* ownScreen = nullptr;  // "screen/blo/progre.blo"
};
