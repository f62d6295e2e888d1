/*
 * Keeps the two-player set-up in one record with two layers: pending choices, which menus may
 * change at will, and committed flags, which commitMode derives from them. Changing a pending
 * choice has no effect on the committed flags until the next commit. The remaining functions map
 * captain ids to colours, body sizes and model kinds.
 */
#include "game/port/coop_state.h"

#include "game/port/module_resets.h"

namespace ambrel::coop {

namespace {

struct CoopRecord {
    bool twoPlayersPending = false;
    bool secondCaptainPending = false;
    bool setupChanged = false;
    bool twoPlayersCommitted = false;
    bool twoCaptainMode = false;
    int captain[2] = {0, 1};
};

CoopRecord record;

constexpr int kDuffo = 1;
constexpr int kRedCaptain = 2;
constexpr int kYellowCaptain = 3;
constexpr int kBlueCaptain = 4;
// Built-in characters 5 to 9: 5 to 8 have HD model kinds of their own, 6 to 9 have small bodies.
constexpr int kFirstCharacter = 5;
constexpr int kFirstSmallCharacter = 6;
constexpr int kLastModelCharacter = 8;
constexpr int kLastBuiltIn = 9;
constexpr int kBlueBudlet = 0;
constexpr int kRedBudlet = 1;
constexpr int kYellowBudlet = 2;

// Only the upper end is checked: 54 stays 54, 55 becomes 0.
int validCaptain(int id) { return id >= kCaptainIdLimit ? 0 : id; }

}  // namespace

void setTwoPlayers(bool on) { record.twoPlayersPending = on; }
bool twoPlayersChosen() { return record.twoPlayersPending; }
void setSecondCaptainPending(bool on) { record.secondCaptainPending = on; }
bool secondCaptainPending() { return record.secondCaptainPending; }

bool takeSetupChanged() {
    const bool changed = record.setupChanged;
    record.setupChanged = false;
    return changed;
}

bool commitMode() {
    record.twoPlayersCommitted = record.twoPlayersPending;
    // A pending second captain counts only together with two players; left over from an earlier
    // choice with one player, it gives false.
    record.twoCaptainMode = record.twoPlayersPending && record.secondCaptainPending;
    return record.twoCaptainMode;
}
bool isTwoCaptainMode() { return record.twoCaptainMode; }
bool modeChosenForRun() { return record.twoPlayersCommitted; }
// The pending choices and both captains survive, so a later commitMode can bring the same mode
// back.
void clearCommitted() {
    record.twoPlayersCommitted = false;
    record.twoCaptainMode = false;
}

int captainOf(int player) { return player == 0 || player == 1 ? record.captain[player] : 0; }
void setCaptainFirstPlayer(int id) { record.captain[0] = validCaptain(id); }
void setCaptainSecondPlayer(int id) { record.captain[1] = validCaptain(id); }
bool sameCaptainChosen() { return record.captain[0] == record.captain[1]; }

Tint secondCaptainTint() {
    constexpr Tint kUntinted{255, 255, 255};
    constexpr Tint kReddish{255, 120, 110};  // second Duffo or blue Budlet captain
    constexpr Tint kBluish{90, 150, 255};    // any other captain chosen twice
    if (!sameCaptainChosen()) return kUntinted;
    const int id = record.captain[1];
    // Both players on 1 or 4 give the reddish tint, both on 2 the bluish one.
    return id == kDuffo || id == kBlueCaptain ? kReddish : kBluish;
}

int budletColourOfCaptain(int id) {
    switch (id) {
        case kRedCaptain:
            return kRedBudlet;
        case kYellowCaptain:
            return kYellowBudlet;
        case kBlueCaptain:
            return kBlueBudlet;
        default:
            return -1;
    }
}

bool usesSmallBody(int id) {
    // Covers 2 to 4 and 6 to 9; character 5 is left out.
    return (id >= kRedCaptain && id <= kBlueCaptain) || (id >= kFirstSmallCharacter && id <= kLastBuiltIn);
}

int modelColourOfCaptain(int id) {
    constexpr int kSmallCharacterColour = 1;  // the model colour of characters 6 to 8
    constexpr int kLastBuiltInColour = 3;     // the model colour of character 9
    // The ranges are tested in turn: 2 gives 1, 3 gives 2, 4 gives 0, then 6 to 8 give 1 and 9
    // gives 3. Ids 0, 1, 5 and from 10 on give -1.
    if (id >= kRedCaptain && id <= kBlueCaptain) return budletColourOfCaptain(id);
    if (id >= kFirstSmallCharacter && id <= kLastModelCharacter) return kSmallCharacterColour;
    if (id == kLastBuiltIn) return kLastBuiltInColour;
    return -1;
}

int characterModelSlot(int id) {
    constexpr int kFirstCharacterModelKind = 11;  // the HD model kind of character 5
    return id >= kFirstCharacter && id <= kLastModelCharacter ? id - kFirstCharacter + kFirstCharacterModelKind : -1;
}

}  // namespace ambrel::coop

namespace ambrel::multi {

// Clears just the pending flag; the two-player choice and the committed mode stay.
void resetMode() { coop::setSecondCaptainPending(false); }
void markModeChanged() { coop::record.setupChanged = true; }

}  // namespace ambrel::multi

namespace ambrel::det::detail {
// Puts the whole record back to its defaults, including captains 0 and 1.
void resetCoop() { coop::record = {}; }
}  // namespace ambrel::det::detail
