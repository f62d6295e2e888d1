#pragma once
// The mode states of the main game in the least form the day needs until the mode states' own code
// lands: the intro state hands over to the running state at once, and the running state lets the
// world simulate and the clock run, and requests the day end at the day's end hour.
#include <cstdint>

class Controller;
class Graphics;
class NewBudlGameSetupSection;

// The main-game mode flags: bit 0 the world simulates, bit 1 the game clock advances, bit 2 the
// day-end countdown may show.
namespace modeflags {
constexpr std::uint32_t kSimulate = 1u << 0;
constexpr std::uint32_t kClock = 1u << 1;
constexpr std::uint32_t kCountdown = 1u << 2;
}  // namespace modeflags

class ModeState {
public:
    explicit ModeState(NewBudlGameSetupSection* section) : section(section) {}
    // Writes the frame's mode flags and returns the next state (this one to stay).
    virtual ModeState* update(std::uint32_t& flags) = 0;
    virtual void draw2d(Graphics& /*gfx*/) {}
    virtual void afterFade() {}

    NewBudlGameSetupSection* section;

protected:
    ~ModeState() = default;
};

class RunningModeState final : public ModeState {
public:
    using ModeState::ModeState;
    ModeState* update(std::uint32_t& flags) override;
};

class IntroGameModeState final : public ModeState {
public:
    IntroGameModeState(NewBudlGameSetupSection* section, Controller* controller)
        : ModeState(section), controller(controller) {}
    ModeState* update(std::uint32_t& flags) override;

    Controller* controller;
};
