#pragma once
// The colour wheel: which Budl the captain grabs for the next throw. Each of the two slots (0 the
// first player's captain, 1 the other) keeps a preferred colour and a kind filter; the wheel keys
// step them through what the formations hold.
#include <cstdint>

class Budl;
class Navi;

// One player's choice: the preferred colour and the kind filter (-1 none / any), and the colour kept
// from before the first turn of the wheel.
struct ColourWheelSlot {
    std::int32_t colour = -1;
    std::int32_t kind = -1;
    std::int32_t savedColour = -1;
    bool saved = false;
};

class ColourWheel {
public:
    static constexpr int kNone = -1;        // no preferred colour; the kind filter "any"
    static constexpr int kBombCarrier = 3;  // the kind filter of a Budl holding a bomb rock
    static constexpr int kRecordWords = 8;

    using Slot = ColourWheelSlot;

    // This tick's wheel input for the captain; true when the kind filter changed, or a colour
    // button changed the colour. Besides the buttons it takes the tick's wheel steps (the recorded
    // ones in a recorded run, else the mouse wheel's) and `extraSteps`.
    static bool update(Navi* navi, bool allowKindStep, int extraSteps = 0);
    static bool isActive(const Navi* navi);
    static bool accepts(const Navi* navi, Budl& budl);
    // The throw's release: a colour chosen on the wheel lasts one throw unless kinds are selectable.
    static void throwMade(const Navi* navi);
    // The quick-save record: eight words.
    static int saveState(std::int32_t (&words)[kRecordWords]);
    static void restoreState(const std::int32_t (&words)[kRecordWords]);
    static int slotOf(const Navi* navi);
    // The Budl's kind for the filter: 3 holding a bomb rock, else its flower stage.
    static int kindOf(const Budl& budl);

    static inline Slot slots[2];
};
