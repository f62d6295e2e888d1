#pragma once
// The application object as the main loop drives it: one idle operation per tick, which performs a
// pending section change, updates and draws the node tree and ends the frame.

class AppFrame {
public:
    virtual ~AppFrame() = default;
    // The main loop does not use the result.
    virtual bool idle() = 0;
};
