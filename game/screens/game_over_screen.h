#pragma once
// The game-over screen, as far as the main game's mode states run it: its mode (0 hidden), its
// start with a kind and its update with a controller. Its own code fills it in.
#include <cstdint>

class Controller;
class Graphics;

class GameOverScreen {
public:
    virtual ~GameOverScreen() = default;
    virtual void start(int kind) { mode = kind + 1; }
    virtual void update(Controller* /*controller*/) {}
    virtual void draw(Graphics& /*gfx*/) {}

    std::int32_t mode = 0;
};
