#pragma once
// The day-end countdown screen, as far as the in-day 2D layers run it. Its own code fills it in.
class Graphics;

class CountDownScreen {
public:
    virtual ~CountDownScreen() = default;
    virtual void update() {}
    virtual void draw(Graphics& /*gfx*/) {}
};
