#pragma once
// The debug menu, as far as the main game draws it. The debug menu's own code fills it in.
class Graphics;

class Menu {
public:
    virtual ~Menu() = default;
    virtual void draw(Graphics& /*gfx*/, float /*scale*/) {}
};
