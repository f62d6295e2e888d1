#pragma once
// The application object of the game program: it owns the section flow and runs one frame of it
// per tick of the main loop.
#include "game/world/app_frame.h"

class PlugBudlApp : public AppFrame {
public:
    PlugBudlApp() = default;

    // One frame: a pending section change, the node tree's update and draw, the end of the frame.
    bool idle() override;
};
