#pragma once
// A player's radar map menu window, as far as the main game's mode states run it. Its own code
// fills it in.
#include <cstdint>

class Controller;
class Graphics;

class MenuWindow {
public:
    static constexpr int kHoldsInput = 0;
    static constexpr int kClosed = 3;

    virtual ~MenuWindow() = default;
    virtual int update(Controller* /*controller*/) { return kHoldsInput; }
    virtual void draw(Graphics& /*gfx*/) {}

    std::int32_t state = 0;  // -1 idle
};
