// What tells two captains apart: the co-op tint of a second captain that looks like the first, and
// the antenna light's colour per captain character.
#include <iterator>

#include "game/port/coop_state.h"
#include "game/port/two_pass_tick.h"
#include "game/screens/particle_generator.h"
#include "game/world/captains/navi.h"
#include "game/world/items/game_effects.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/coll_part.h"

namespace {

constexpr int kSecondCaptainId = 1;
constexpr int kGoldCaptainId = 5;
// Indexed like effectAnchors, and its length drives the loop in startAntennaEffects, so a further
// entry here needs a further anchor there.
constexpr int kAntennaEffects[] = {21, 22, 22};
// Anchors 0 and 1 are moved and coloured on later calls; anchor 2 gets its position only when the
// effects start.
constexpr int kColouredAnchors = 2;
constexpr float kSpareScale = 1.5f;
constexpr std::uint32_t kAntennaId = 0x616e7465;  // 'ante'
constexpr float kAntennaRise = 10.0f;

bool coopTinted(int player) { return player == 1 && ambrel::coop::sameCaptainChosen(); }

}  // namespace

// Packs the tint with alpha on top, then blue, green and red in the lowest byte: red 255, green
// 128, blue 0 gives 0xFF0080FF. Without a tint the result is opaque white.
std::uint32_t Navi::coopTint() const {
    if (!coopTinted(playerIndex)) return 0xFFFFFFFFu;
    const ambrel::coop::Tint tint = ambrel::coop::secondCaptainTint();
    return 0xFF000000u | (std::uint32_t(tint.blue) << 16) | (std::uint32_t(tint.green) << 8) | tint.red;
}

// The co-op tint wins over the captain's own colour. On false, out is left unwritten, so callers
// must test the result before using it.
bool Navi::antennaColour(Colour& out) const {
    if (coopTinted(playerIndex)) {
        const ambrel::coop::Tint tint = ambrel::coop::secondCaptainTint();
        out = Colour{tint.red, tint.green, tint.blue, 255};
        return true;
    }
    // The two fixed ids are tested before the body shape, so they keep their colours whatever
    // usesSmallBody says of them.
    const int id = ambrel::coop::captainOf(playerIndex);
    if (id == kSecondCaptainId) {
        out = Colour{80, 140, 255, 255};
    } else if (id == kGoldCaptainId) {
        out = Colour{255, 190, 60, 255};
    } else if (ambrel::coop::usesSmallBody(id)) {  // the captains shaped like a Budlet
        out = Colour{90, 255, 110, 255};
    } else {
        return false;  // the effects keep their own colours
    }
    return true;
}

// Positions are set first because each effect starts at its anchor, and colours last because they
// are written into the new effects. Each effect is handed the address of its anchor's position, so
// the anchors must stay put while effects use them.
void Navi::startAntennaEffects() {
    placeAntennaEffects();
    effectAnchors[2].position = effectAnchors[0].position;
    for (int i = 0; i < int(std::size(kAntennaEffects)); ++i) {
        EffectAnchor& anchor = effectAnchors[i];
        finishOwnedEffect(anchor.effect, this);
        // The lights only draw: they must not move the simulation's random stream.
        anchor.effect = startOwnedDrawOnlyEffect(kAntennaEffects[i], anchor.position, this);
        if (anchor.effect != nullptr) anchor.effect->followed = &anchor.position;
    }
    if (zen::particleGenerator* spare = effectAnchors[2].effect) {
        spare->size *= kSpareScale;
        spare->state |= zen::GeneratorParams::kPaused;
    }
    colourAntennaEffects();
}

void Navi::colourAntennaEffects() {
    Colour colour;
    if (!antennaColour(colour)) return;
    for (int i = 0; i < kColouredAnchors; ++i) {
        // Has to run before the pointer is read, as the null test below relies on what it leaves
        // in the anchor.
        forgetFreedEffect(effectAnchors[i].effect, this);
        zen::particleGenerator* effect = effectAnchors[i].effect;
        if (effect == nullptr) continue;
        // The tint keeps each particle's own alpha.
        effect->childTint[0] = colour.r;
        effect->childTint[1] = colour.g;
        effect->childTint[2] = colour.b;
        effect->childTintOn = 1;
    }
}

void Navi::placeAntennaEffects() {
    // On a second pass the anchors and the effects' state bits stay as they were.
    if (!ambrel::det::isNotSecondPass()) return;
    const CollPart* antenna = collInfo != nullptr ? collInfo->findPart(kAntennaId) : nullptr;
    // The tip is preferred, then the antenna's collision part, then a point above the captain: at
    // height 50 that is 60.
    const Vector3f at = antennaOnTip         ? antennaTip
                        : antenna != nullptr ? antenna->centre
                                             : Vector3f{position.x, position.y + kAntennaRise, position.z};
    for (int i = 0; i < kColouredAnchors; ++i) {
        EffectAnchor& anchor = effectAnchors[i];
        anchor.position = at;
        forgetFreedEffect(anchor.effect, this);
        // Clears the one bit and keeps the other state flags.
        if (anchor.effect != nullptr) anchor.effect->state &= ~zen::GeneratorParams::kDead;
    }
}
