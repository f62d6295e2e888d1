#pragma once
// The tools' key events between SDL and Dear ImGui. The packaged Dear ImGui reads a key as down or
// up once a frame, so a key pressed and released between two frames (a quick tap at a low frame
// rate) would never be seen down. The queue lets frames see each press and each release: a change
// of a key that undoes one of the same frame, and every later event of that key, wait for the
// next frame.
#include <SDL.h>

#include <bitset>
#include <functional>
#include <vector>

namespace am {

class KeyEventQueue {
public:
    using Deliver = std::function<void(const SDL_Event&)>;

    // Starts a frame: the events held back by the last one are offered again, in their order.
    void startFrame(const Deliver& deliver);
    // Gives `event` to `deliver` now, or holds it for the next frame; any other event than a key's
    // goes through at once.
    void offer(const SDL_Event& event, const Deliver& deliver);
    bool empty() const { return held_.empty(); }

private:
    static constexpr int kKeys = SDL_NUM_SCANCODES;
    std::bitset<kKeys> pressedThisFrame_;
    std::bitset<kKeys> releasedThisFrame_;
    std::bitset<kKeys> hasHeld_;
    std::vector<SDL_Event> held_;
};

// A key event as Dear ImGui's SDL backend takes it, with the modifier keys of the event itself
// (not SDL's state at the time it is handled, which is already that of a later event).
void applyKeyEvent(const SDL_Event& event);

}  // namespace am
