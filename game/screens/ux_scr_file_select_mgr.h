#pragma once
// The file-select screen's record of the three file slots: each slot's info record from the
// newest valid save copy and the days it can be started again from.
#include <cstdint>

#include "game/port/card/save_layout.h"
#include "game/port/progression/day_images.h"
#include "game/screens/ux_scr_mem_chk_mgr.h"

class Controller;

namespace zen {

class uxScrFileSelectMgr {
public:
    static constexpr int kSlots = 3;
    static constexpr int kInfoWords = 10;
    // Info record words: the copy, the slot, the state (1 no save, 2 a valid save), the day, the
    // ship parts, the red, yellow and blue counts (negative: colour not found), sequence, checksum.
    static constexpr int kInfoState = 2;
    static constexpr int kInfoDay = 3;
    static constexpr int kInfoParts = 4;
    static constexpr std::int32_t kStateNoSave = 1;
    static constexpr std::int32_t kStateValid = 2;

    static constexpr int kInfoColours = 5;  // the three colour totals follow the part count
    // Results of `start`, kept in `state`.
    static constexpr std::int32_t kInactive = -1;
    static constexpr std::int32_t kRunning = 0;
    static constexpr std::int32_t kBackedOut = 1;
    static constexpr std::int32_t kFirstSlotChosen = 2;  // 2, 3, 4: slot 0, 1, 2
    static constexpr std::int32_t kNoSelection = 5;
    static constexpr int kTitleForm = 1;
    static constexpr int kSaveForm = 11;

    // Activates the screen: the card check runs first, then the selection.
    void activate();
    // One frame of the check-and-select screen: -1 inactive, 0 running, 1 backed out, 2..4 the slot
    // chosen (its summary in `out`), 5 the card check ended without a selection. A result above 0
    // is reported once.
    int start(Controller* controller, ambrel::card::SaveSlotSummary* out);

    // Reads the three slots from the save image in memory (after a check read the card).
    void loadSlotInfo();

    // The pointer over the menu (menu coordinates): the slot under it is highlighted, a click also
    // confirms it. False when no slot box is under it.
    bool pointAt(int x, int y, bool click);
    // The day picker of a saved slot (title form): the next earlier (-1) or later (+1) day among
    // the slot's day images and its newest save; a day is taken only when its image loads and
    // names this slot and day. The slot record then shows that day.
    void stepDay(int slot, int direction);
    // Copy and erase (title form, a slot that holds a save): the card work runs on, and input waits
    // until the worker is idle again, then the slot records are read anew.
    void copySlot(int source, int target);
    void eraseSlot(int slot);

    std::int32_t state = kInactive;
    bool selectionStarted = false;
    int form = kTitleForm;
    int selected = 0;
    std::int32_t chosenDay[kSlots] = {};  // 0: the slot's newest save
    bool waitingForCard = false;
    uxScrMemChkMgr memChk;

    std::int32_t info[kSlots][kInfoWords] = {};
    ambrel::card::SaveSlotSummary summaries[kSlots];
    std::int32_t dayCount[kSlots] = {};
    std::int32_t days[kSlots][ambrel::card::kMostListedDays] = {};
    std::uint8_t saveMode = 0;
};

}  // namespace zen
