#pragma once
// A list of numbered panes ("b_00", "b_01", ...) that each run a small state operation, such as
// the letters of a label that pop in one after another, with the item states that scale them.
#include <cstdint>

class Q2DPane;

namespace zen {

class PaneAnimList {
public:
    static constexpr int kMaxEntries = 100;       // "b_00" to "b_99"
    static constexpr float kPopInterval = 0.25f;  // seconds between the letters of a pop

    struct Entry;
    using EntryState = void (*)(Entry& entry);
    using ListState = void (*)(PaneAnimList& list);

    struct Entry {
        Q2DPane* pane = nullptr;
        float timer = 0.0f;
        float delay = 0.0f;
        EntryState stateOperation = nullptr;
        float scale = 0.0f;  // of the scale pop
        float speed = 0.0f;
    };

    // Anchor "best" (or "root"), the entries "b_00" up to the first missing one, all idle at scale 0.
    void init(Q2DPane* root);
    // Every entry's state operation, then the list's own.
    void update();
    // Shows the anchor and starts the entries' pops one after another.
    void startPop();

    // The item states of the scale pop: wait for the delay, then wobble towards scale 1.
    static void idleState(Entry& entry);
    static void waitState(Entry& entry);
    static void wobbleState(Entry& entry);

    std::int32_t state = 0;
    Q2DPane* anchor = nullptr;
    int count = 0;
    Entry entries[kMaxEntries];
    ListState listOperation = nullptr;
};

}  // namespace zen
