#pragma once
// The captain states that have files of their own: the world's hold on the captain (knocked over,
// launched, buried, pressed, down, stuck, on a rope, a pellet), pushing, punching, the small motion
// states, the wipe-out and the clear, and the ship's scenes.
#include <cstdint>

class Navi;
class NaviState;
struct Msg;

// A new state of that id on the current heap; null for the ids these files do not build.
NaviState* makeOwnNaviState(int id);

// What the captain's states share.
namespace navistate {

int keyOf(const Msg& msg);  // the key type of an animation message
float random01();           // a draw of the simulation stream in [0, 1]
void zeroVelocities(Navi& navi);
std::uint32_t pressedKeys(const Navi& navi);  // the keys down now and not last tick
std::uint32_t heldKeys(const Navi& navi);
void rumble(Navi& navi, int type);  // on the captain's controller channel, at full strength
void gameMessage(int code, int value);

}  // namespace navistate
