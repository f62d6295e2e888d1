#pragma once
// The section's screen faders, kept by four-character id with room for four. The captains' code
// starts a fade out on a fader; each tick's step runs it, and once it has finished turns the
// tracked creature toward the most open side, starts the fade in and runs that to its end. The
// world overlay draws the current fader's half.
#include <cstdint>

#include "src/sysBrisel/camera/attention_camera_fader.h"

class Creature;
class Graphics;

class FaderList {
public:
    static constexpr int kCapacity = 4;
    enum Mode : std::int32_t { kIdle = 0, kFadingIn = 1, kFadingOut = 2 };

    struct Entry {
        std::uint32_t id = 0;
        AttentionCamera::Fader* fader = nullptr;
    };

    // A fader under its id; false (and nothing added) when the list is full.
    bool add(std::uint32_t id, AttentionCamera::Fader* fader);
    AttentionCamera::Fader* find(std::uint32_t id) const;
    // Starts the fade out of the fader with that id; false when there is none.
    bool startFadeOut(std::uint32_t id, Creature* tracked);
    // One tick of the running fade.
    void step();
    // The current fader's half: its out-draw while fading out, its in-draw while fading in.
    void draw(Graphics& gfx);

    // Turns the tracked creature toward the most open of the eight directions around it; the
    // captains' code gives it (null: the creature keeps its facing).
    void (*turnToOpenSide)(Creature& creature) = nullptr;

    Entry entries[kCapacity];
    int count = 0;
    AttentionCamera::Fader* current = nullptr;
    Creature* tracked = nullptr;
    std::int32_t mode = kIdle;
};
