#pragma once
// The in-day pause menu, as far as the main game's mode states run it: its state (-1 closed), its
// start and its update with a controller. The pause menu's own code fills it in.
#include <cstdint>

class Controller;
class Graphics;

class PauseMenu {
public:
    static constexpr std::int32_t kClosed = -1;

    virtual ~PauseMenu() = default;
    virtual void start(bool challengeMode) {
        (void)challengeMode;
        state = 0;
    }
    // 0 while it holds the input; 5 resume, 6 and 7 the two leave choices.
    virtual int update(Controller* /*controller*/) { return 0; }
    virtual void draw(Graphics& /*gfx*/) {}

    std::int32_t state = kClosed;
};
