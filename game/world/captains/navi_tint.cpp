// What tells two captains apart: the co-op tint of a second captain that looks like the first, and
// the antenna light's colour per captain character.
#include "game/port/coop_state.h"
#include "game/world/captains/navi.h"

namespace {

constexpr int kSecondCaptainId = 1;
constexpr int kGoldCaptainId = 5;

// The captain characters shaped like a Budlet.
bool budletShaped(int id) { return (id >= 2 && id <= 4) || (id >= 6 && id <= 9); }

bool coopTinted(int player) { return player == 1 && ambrel::coop::sameCaptainChosen(); }

}  // namespace

std::uint32_t Navi::coopTint() const {
    if (!coopTinted(playerIndex)) return 0xFFFFFFFFu;
    const ambrel::coop::Tint tint = ambrel::coop::secondCaptainTint();
    return 0xFF000000u | (std::uint32_t(tint.blue) << 16) | (std::uint32_t(tint.green) << 8) | tint.red;
}

bool Navi::antennaColour(Colour& out) const {
    if (coopTinted(playerIndex)) {
        const ambrel::coop::Tint tint = ambrel::coop::secondCaptainTint();
        out = Colour{tint.red, tint.green, tint.blue, 255};
        return true;
    }
    const int id = ambrel::coop::captainOf(playerIndex);
    if (id == kSecondCaptainId) {
        out = Colour{80, 140, 255, 255};
    } else if (id == kGoldCaptainId) {
        out = Colour{255, 190, 60, 255};
    } else if (budletShaped(id)) {
        out = Colour{90, 255, 110, 255};
    } else {
        return false;  // the effects keep their own colours
    }
    return true;
}
