#pragma once
// The system object's controller manager: button tests against the global controller state.
#include <cstdint>

class ControllerMgr {
public:
    constexpr ControllerMgr() = default;

    // True when any button of `mask` is held in the global controller state.
    virtual bool buttonHeld(std::uint32_t mask);

    // The pad whose record is the global controller state.
    static constexpr int kStatePad = 0;
};
