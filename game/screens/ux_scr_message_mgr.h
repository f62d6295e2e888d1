#pragma once
// The message manager of a tutorial window, as far as the main game runs and draws it: one frame
// with a controller answers -1..4 (4: finished). Its own code fills it in; until then a window
// has no message screen and is finished at once.
#include <cstdint>

class Controller;
class Graphics;

namespace zen {

class uxScrMessageMgr {
public:
    virtual ~uxScrMessageMgr() = default;
    static constexpr int kFinished = 4;

    // Opens message `number` in the window.
    virtual void start(int number) { message = number; }
    virtual int update(Controller* /*controller*/) { return kFinished; }
    virtual void draw(Graphics& /*gfx*/) {}

    std::int32_t mode = 0;  // -1 and 1: nothing to draw
    std::int32_t message = -1;
};

}  // namespace zen
