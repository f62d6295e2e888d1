/*
 * Edits the modifiers kept in customMapsState() and starts the game with them. Input moves the
 * row, changes its value by one step, and then confirms or goes back. A successful start sets
 * result to 1 and closes the menu, while a failed one leaves it open with an error text.
 */
#include "game/port/menus/modifiers_page.h"

#include "game/port/menus/campaign_slots_page.h"

namespace ambrel::menu {

namespace {

constexpr int kCampaignRows = 3;
constexpr int kMissionRows = 4;
constexpr int kEnemyHealth[] = {50, 75, 100, 150, 200};
constexpr int kCarrySpeed[] = {100, 150, 200};
constexpr int kMaxExtraDays = 5;
constexpr char kSlotError[] = "no se puede abrir la ranura";
constexpr char kNoMissionStart[] = "This game cannot start a mission day yet.";

// Steps through a table of values; a value not in it counts as its first entry.
template <std::size_t N>
int stepValue(const int (&table)[N], int value, int step) {
    int index = 0;
    for (int i = 0; i < int(N); ++i) {
        if (table[i] == value) index = i;
    }
    // Adding N keeps the sum from going negative: stepping left from 50 gives (0 - 1 + 5) % 5 = 4,
    // which is 200.
    return table[(index + step + int(N)) % int(N)];
}

void startGame(CustomMapsState& s) {
    if (s.campaignStart) {
        // An index outside the campaign list does nothing, and the menu stays open.
        if (s.campaign < 0 || s.campaign >= int(s.campaigns.size())) return;
        if (s.campaigns[s.campaign].startSlot(s.slot, s.newGamePlayers, s.modifiers)) {
            s.result = 1;
            s.open = false;
        } else {
            s.packErrorText = kSlotError;
        }
        return;
    }
    // The modifiers are copied only after the start was accepted, so a refused start leaves
    // missionModifiers as they were.
    if (!beginMissionDay(false)) return;
    missionModifiers = s.modifiers;
    s.result = 1;
    s.open = false;
}

}  // namespace

bool beginMissionDay(bool resume) {
    if (startMissionDay == nullptr) {
        customMapsState().packErrorText = kNoMissionStart;
        return false;
    }
    startMissionDay(resume);
    return true;
}

int modifierRowCount() { return customMapsState().campaignStart ? kCampaignRows : kMissionRows; }

void modifiersPageInput(bool up, bool down, bool left, bool right, bool confirm, bool back) {
    CustomMapsState& s = customMapsState();
    const int n = modifierRowCount();
    if (down && !up) s.modifierRow = (s.modifierRow + 1) % n;
    // Up wins when both directions are pressed.
    if (up) s.modifierRow = (s.modifierRow + n - 1) % n;
    if (left || right) {
        const int step = left ? -1 : 1;
        MissionMods& m = s.modifiers;
        switch (s.modifierRow) {
            case 0:
                m.enemyHealth = stepValue(kEnemyHealth, m.enemyHealth, step);
                break;
            case 1:
                // Wraps within 0 to 5: left from 0 gives (0 - 1 + 6) % 6 = 5.
                m.extraDays = (m.extraDays + step + kMaxExtraDays + 1) % (kMaxExtraDays + 1);
                break;
            case 2:
                m.carrySpeed = stepValue(kCarrySpeed, m.carrySpeed, step);
                break;
            // Row 3, which stepping reaches only with a mission's four rows; left and right both
            // toggle it.
            default:
                m.noLosses = !m.noLosses;
                break;
        }
    }
    // Confirm returns at once, so it wins over back in the same frame.
    if (confirm) {
        startGame(s);
        return;
    }
    if (back) s.page = s.campaignStart ? kPageCampaignSlots : kPageList;
}

}  // namespace ambrel::menu
