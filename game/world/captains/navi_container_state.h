#pragma once
// The captain's visit to an Onion's container window, in the least form until the captains' state
// machine lands: entering it opens the player's container screen with the Onion's stock, the
// squad's Budlets of its colour and the field's count; each captain update runs the screen, and
// when it closes the chosen Budlets of the squad start into the Onion and the captain walks again.
#include <cstdint>

class ItemCreature;
class Navi;

namespace zen {
class DrawContainer;
}

class NaviContainerState {
public:
    static constexpr int kStateId = 12;
    static constexpr int kContainerMax = 10000;  // an Onion holds any number
    static constexpr int kMostEntering = 999;
    // Listener modes: what the window reported.
    enum Listened : std::int32_t { kNone = 0, kPutIn = 1, kTakeOut = 2, kClosed = 3 };

    // The state of a captain (one per player).
    static NaviContainerState& of(const Navi& navi);

    // The transit into the state at `onion` (the captain's current Onion).
    void enter(Navi& navi, ItemCreature& onion);
    // One update; true on the update the window ends (the captain is back to walking).
    bool exec(Navi& navi);
    void cleanup(Navi& navi);
    // Entering the state forgets the window and the Onion of an earlier visit (a day may have
    // ended with the window open); `enter` gives the new Onion after that.
    void reset();
    // The window's reports.
    void containerMessage(int n);
    void windowClosed();
    // Puts up to `n` Budlets of the Onion's colour from the captain's squad into it; their count.
    int putIn(Navi& navi, int n);
    // Each tick of the walking state: the beam of every Onion of the player shows whether the
    // captain is within reach; with `open` (the A button) one within reach that no other captain
    // is at opens its window (true). An Onion drawn without its model is reached at its foot
    // within this much beyond the captain's radius.
    static constexpr float kFootReach = 10.0f;
    static constexpr int kOpenRumble = 2;
    // Only for the `walking` captain are the beams switched and does the opening shake the pad; the
    // whistling captain's gather key opens the window and leaves both alone.
    static bool openAtOnion(Navi& navi, bool open = true, bool walking = true);

    ItemCreature* onion = nullptr;
    zen::DrawContainer* screen = nullptr;
    std::int32_t squadCount = 0;
    std::int32_t listened = kNone;
    std::int32_t amount = 0;
    std::int32_t result = 0;
    bool secondScreen = false;
};
