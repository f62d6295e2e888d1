#pragma once
// The game core's side of a versus match: which ship parts play the six piece kinds, the rules
// run each frame of two-captain play (spawns of destroyed objects, the big piece, pellet respawn,
// bomb piles, rocket attacks, reinforcements, the end banner) and their part of the state hash.
#include <cstdint>
#include <vector>

#include "game/world/budlet/pellet_mgr.h"

class MapMgr;

constexpr int kVersusPieceKinds = 6;  // kind 5 is the big piece

struct VersusPieceChoice {
    FourCharId id;
    std::int32_t points = 0;
};

// The six kinds from the ship parts among `configs`: kinds 0-2 the three lightest (1 point),
// kinds 3-4 the first two others needing 5-10 carriers (else the next unchosen, 2 points), kind 5
// the heaviest (5 points). Fewer than six ship parts choose nothing (all ids 0) and answer false.
bool chooseVersusPieces(const PelletMgr::Config* configs, int count, VersusPieceChoice (&kinds)[kVersusPieceKinds]);
// The stage start's choice over the pellet manager's configurations, with the piece values and
// the too-few-parts flag of the versus state.
void chooseVersusPieceKinds();
FourCharId versusPieceKind(int kind);

// A bomb pile of the map: every 40 seconds it drops falling water unless some lies near.
struct BombPile {
    float x = 0.0f, z = 0.0f, timer = 0.0f;
};
constexpr int kMaxBombPiles = 64;
std::vector<BombPile>& bombPiles();
// The netplay debug switch is read again at its next use (tests change it).
void rereadVersusDebugSwitch();

// Once per frame of two-captain play.
void updateVersusRules(MapMgr* map);
// The game core's versus part of the state hash: 0 outside two-captain play.
std::uint64_t versusStateHash();
