#pragma once
// The INTRO state of the one-player section: the opening cut scenes of a new story over a two-second
// fade-in from black, then the first day (MAINGAME). Two mode states drive it: the intro mode while
// the scenes play (A or Start skips them outside speedrun mode) and the quitting mode once they end.
#include <cstdint>

#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/node/core_node.h"

class Controller;
class DayMgr;
class Graphics;
class IntroGameSetupSection;

class IntroModeBase {
public:
    explicit IntroModeBase(IntroGameSetupSection& section) : section(section) {}
    // The next mode (this one to stay); `result` is the mode's integer result.
    virtual IntroModeBase* update(std::int32_t& result) = 0;
    // Runs every frame once the screen has fully faded in.
    virtual void hook() {}

    IntroGameSetupSection& section;

protected:
    ~IntroModeBase() = default;
};

class IntroModeState final : public IntroModeBase {
public:
    using IntroModeBase::IntroModeBase;
    IntroModeBase* update(std::int32_t& result) override;
};

class QuittingModeState final : public IntroModeBase {
public:
    using IntroModeBase::IntroModeBase;
    IntroModeBase* update(std::int32_t& result) override;
    void hook() override;
};

class IntroGameSetupSection : public Node {
public:
    static constexpr float kFadeInRate = 0.5f;  // per second: two seconds from black
    static constexpr int kFirstScene = 1;
    static constexpr int kSecondScene = 2;

    // The section with its controller and intro mode, its movie state reset and the opening scenes
    // asked for.
    static IntroGameSetupSection* create();

    IntroGameSetupSection();
    void update() override;
    void draw(Graphics& gfx) override;

    // Whether a cut scene plays (none can until the cinematic player is in this program).
    bool moviePlaying() const;

    Controller* controller = nullptr;
    IntroModeBase* mode = nullptr;
    IntroModeBase* forcedMode = nullptr;
    std::int32_t modeResult = 0;
    std::int32_t nextOnQuit = 6;
    bool firstFrame = true;
    bool waitForMovie = false;
    float fade = 0.0f;  // the section's own screen fade, 0 black .. 1 shown
    Camera camera;      // used while no cut scene sets the frame's camera
    DayMgr* dayMgr = nullptr;
};
